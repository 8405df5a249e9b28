// Feeds arbitrary bytes to the tag-list model: the text is read as a configuration document,
// its tag lists are read into the model (values in attributes and in element text), edited,
// shown per context (each value also checked as an integer, real and boolean value), saved
// back into the document and read again, which must give the same keys and lines.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/admin/model/TagListKeyValues.h"
#include "veredav/admin/model/ValueRules.h"
#include "veredav/platform/Exceptions.h"

namespace {

using namespace vrd;

struct TTagListPlace {
  String ParentXPath, TagName, KeyAttribute, ValueAttribute;
  bool ValueInAttribute;
};

void Show(TTagListKeyValues& Model) {
  for (int32_t i = 0; i < Model.GetKeyCount(); ++i) {
    for (const char16_t* context : {u"", u"Test", u"(no context)"}) {
      String name, raw, display, used;
      TKeyValueDataEntryParams params;
      Model.GetKey(i, context, name, raw, display, used, params);
      // The value as a typed key's value, as the data-entry form checks it.
      for (TCustomDataType type : {TCustomDataType::kdtInteger, TCustomDataType::kdtReal, TCustomDataType::kdtBoolean})
        KeyValueRefusal(type, u"item", raw);
    }
    Model.SetSelectedKeyIndex(i);
    Model.GetContextRawValuesForSelectedKey();
    Model.GetContextDisplayValuesForSelectedKey();
  }
}

void Edit(TTagListKeyValues& Model) {
  if (Model.GetKeyCount() == 0) return;
  String error;
  const String first = Model.GetKeyName(0);
  Model.SetOverrideValue(first, u"Test", u"t", error);
  Model.SetKeyValue(first, u"plain", error);
  Model.RenameKey(first, first + u"x", error);
  Model.MoveKeyPosition(first + u"x", -1);
  Model.AddKey(0, u"added", error);
  Model.RemoveOverride(Model.GetKeyName(Model.GetKeyCount() - 1), u"Test");
}

// The key names and each key's lines, in order; a key without lines has no element to be
// saved in.
String Lines(TTagListKeyValues& Model) {
  String text;
  for (int32_t i = 0; i < Model.GetKeyCount(); ++i) {
    Model.SetSelectedKeyIndex(i);
    const String lines = Model.GetContextRawValuesForSelectedKey();
    if (!lines.empty()) text += Model.GetKeyName(i) + u"\n" + lines;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TOrvaneXmlDoc doc(u"", u"", u"", u"context");
  try {
    doc.ReadFromString(std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const Exception&) {
    return 0;
  }
  TWideXmlNode* root = doc.GetRoot();
  if (!root || root->GetNodeCount() == 0) return 0;
  // The list below the first child of the top element, named after that child's first child,
  // and the fixtures' own places.
  TWideXmlNode* parent = root->GetNodesW(0);
  const String tag = parent->GetNodeCount() > 0 ? parent->GetNodesW(0)->GetName() : String(u"Item");
  const TTagListPlace places[] = {
      {parent->GetName(), tag, u"name", u"value", true},
      {parent->GetName(), tag, u"key", u"", false},
      {u"Lists", u"Item", u"name", u"value", true},
  };
  for (const TTagListPlace& place : places) {
    try {
      TTagListKeyValues model(u"item", true);
      String error;
      model.SetKeyValueDataEntryFixedParams(TCustomDataType::kdtSelect, u"1=One|9=Nine|x", u"", u"", error);
      model.RefreshListFromConfigFile(doc, place.ParentXPath, place.TagName, place.KeyAttribute,
                                      place.ValueAttribute, place.ValueInAttribute);
      Show(model);
      Edit(model);
      const String edited = Lines(model);
      model.SaveListToConfigFile(doc, place.ParentXPath, place.TagName, place.KeyAttribute, place.ValueAttribute,
                                 place.ValueInAttribute);
      TTagListKeyValues again(u"item", true);
      again.RefreshListFromConfigFile(doc, place.ParentXPath, place.TagName, place.KeyAttribute,
                                      place.ValueAttribute, place.ValueInAttribute);
      if (Lines(again) != edited) {
        fprintf(stderr, "saved:\n%s\nread again:\n%s\n", Utf16ToUtf8(edited).c_str(), Utf16ToUtf8(Lines(again)).c_str());
        __builtin_trap();
      }
    } catch (const Exception&) {
    }
  }
  return 0;
}
