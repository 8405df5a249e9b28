/*
 * Tests TTagListKeyValues, a model of named keys where each key holds a detail list of
 * context=value lines, with a shared data-entry parameter set and optional per-key sets looked up
 * by name. The Model fixture holds one model with the nick name "item". The helpers Names and
 * LinesOf read the model back as text: key names joined by commas, and one key's detail lines. The
 * TagListDoc fixture adds a TOrvaneXmlDoc; RefreshListFromConfigFile fills the model from its Item
 * elements, and SaveListToConfigFile writes the model back. The tests cover index errors, key
 * edits, context lookup, select display texts, and saves that touch only the elements whose lines
 * changed.
 */
#include "veredav/admin/model/TagListKeyValues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <typeinfo>

#include "../platform/TempDir.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/platform/Exceptions.h"

using namespace vrd::model_texts;

namespace vrd {
namespace {

using KDT = TCustomDataType;

// The message of the plain Exception that Raise raises; a failure when it raises another
// kind or none.
String PlainMessageOf(const std::function<void()>& Raise) {
  // The typeid check fails for any subclass of Exception, so only the plain class passes.
  try {
    Raise();
  } catch (const Exception& e) {
    EXPECT_EQ(typeid(e), typeid(Exception));
    return e.Message();
  }
  // This is reached only when Raise returns normally; the empty result then also fails the
  // caller's EXPECT_EQ.
  ADD_FAILURE() << "nothing raised";
  return String();
}

// The key names in order, joined by ",".
String Names(const TTagListKeyValues& M) {
  String names;
  // Keys Port, User and Host give "Port,User,Host"; an empty model gives "".
  for (int32_t i = 0; i < M.GetKeyCount(); ++i) names += (i > 0 ? u"," : u"") + M.GetKeyName(i);
  return names;
}

// The key's detail lines as text; selects the key.
String LinesOf(TTagListKeyValues& M, const String& Key) {
  // Selecting is a side effect. For an absent key IndexOf gives -1, which clears the selection, so
  // the result is the "No item is currently selected" line.
  M.SetSelectedKeyIndex(M.IndexOf(Key));
  return M.GetContextRawValuesForSelectedKey();
}

struct Model : ::testing::Test {
  // With true as the second argument, GetUseActiveContextOnGet reads true and GetKey picks a line
  // by the active context; the overrides-by-context test passes false.
  TTagListKeyValues M{u"item", true};
  // This is the out-parameter for error texts. Tests preset it to show whether a call clears it or
  // leaves it alone.
  String Err;

  // Appends each key with the line (no context)=value of its name in lower case.
  void AddKeys(std::initializer_list<const char16_t*> Keys) {
    for (const char16_t* key : Keys) {
      // A failing ASSERT here leaves only AddKeys, not the test, but the failure is still
      // recorded.
      ASSERT_GE(M.AddKey(-1, key, Err), 0);
      // "Port" gets the value "port", so its detail lines read "(no context)=port\r\n".
      ASSERT_TRUE(M.SetKeyValue(key, LowerCase(key), Err));
    }
  }
};

TEST_F(Model, StartsEmptyWithOneSharedStringSet) {
  EXPECT_EQ(M.GetKeyCount(), 0);
  EXPECT_EQ(M.GetSelectedKeyIndex(), -1);
  // A new model has a variable key list and fixed data entry of type string. It has no select
  // option list and no allowed key names.
  EXPECT_EQ(M.GetKeyListType(), TKeyListType::klVariable);
  EXPECT_TRUE(M.GetKeyValuesDataEntryFixed());
  EXPECT_EQ(M.GetValueDataTypeOnAdd(), KDT::kdtString);
  EXPECT_FALSE(M.GetKeyValuesDataEntryFixedParams().kvSelectOptionsList.has_value());
  EXPECT_EQ(M.GetKeyNickName(), u"item");
  EXPECT_TRUE(M.GetUseActiveContextOnGet());
  EXPECT_EQ(M.GetKeyNamesAllowed().GetCount(), 0);
}

TEST_F(Model, IndexOutsideTheKeysRaisesNamingTheOperation) {
  AddKeys({u"A"});
  TKeyValueDataEntryParams params;
  String s;
  struct Case {
    std::function<void()> Call;
    const char16_t* Message;
  };
  // Each message gives the valid range as 0 to count-1, which is "0 and 0" for one key. AddKey
  // with index 1, equal to the count, raises even though appending is allowed with -1.
  // SetSelectedKeyIndex reports its errors as SetKeyIndex, and GetSelectedKey with nothing
  // selected reports -1.
  const Case cases[] = {
      {[&] { M.AddKey(1, u"B", Err); }, u"KeyIndex value 1 is out of range in AddKey. Should be between 0 and 0"},
      {[&] { M.DeleteKey(-1); }, u"KeyIndex value -1 is out of range in DeleteKey. Should be between 0 and 0"},
      {[&] { M.GetKey(1, u"", s, s, s, s, params); }, u"KeyIndex value 1 is out of range in GetKey. Should be between 0 and 0"},
      {[&] { M.GetSelectedKey(u"", s, s, s, s, params); },
       u"KeyIndex value -1 is out of range in GetSelectedKey. Should be between 0 and 0"},
      {[&] { M.GetKeyName(5); }, u"KeyIndex value 5 is out of range in GetKeyName. Should be between 0 and 0"},
      {[&] { M.GetDataEntryParams(2); },
       u"KeyIndex value 2 is out of range in GetDataEntryParams. Should be between 0 and 0"},
      {[&] { M.MoveKeyPosition(u"A", 1); },
       u"KeyIndex value 1 is out of range in MoveKeyPosition. Should be between 0 and 0"},
      {[&] { M.SetSelectedKeyIndex(-2); }, u"KeyIndex value -2 is out of range in SetKeyIndex. Should be between 0 and 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainMessageOf(c.Call), c.Message);
  // None of the raising calls changed the list.
  EXPECT_EQ(Names(M), u"A");

  TTagListKeyValues empty(u"item", true);
  // With no keys the upper bound is -1, so AddKey accepts only -1 (append) there.
  EXPECT_EQ(PlainMessageOf([&] { empty.AddKey(0, u"A", Err); }),
            u"KeyIndex value 0 is out of range in AddKey. Should be between 0 and -1");
  // -1 means no selection and is accepted even on an empty model.
  empty.SetSelectedKeyIndex(-1);
  EXPECT_EQ(empty.GetSelectedKeyIndex(), -1);
}

TEST_F(Model, AddKeyAppendsOrInsertsAndRefusesANameIgnoringCase) {
  Err = u"untouched";
  // AddKey returns the new key's index. With -1 it appends; with an index it inserts before the
  // key at that index, so User at 1 pushes Host to 2.
  EXPECT_EQ(M.AddKey(-1, u"Port", Err), 0);
  EXPECT_EQ(M.AddKey(-1, u"Host", Err), 1);
  EXPECT_EQ(M.AddKey(1, u"User", Err), 1);
  // Successful adds leave Err untouched.
  EXPECT_EQ(Err, u"untouched");
  EXPECT_EQ(Names(M), u"Port,User,Host");

  // "port" clashes with "Port" because names are compared ignoring case. The call returns -1, sets
  // Err and leaves the list unchanged.
  EXPECT_EQ(M.AddKey(-1, u"port", Err), -1);
  EXPECT_EQ(Err, u"\"port\" already exists.");
  EXPECT_EQ(Names(M), u"Port,User,Host");
  EXPECT_EQ(M.IndexOf(u"HOST"), 2);
  EXPECT_EQ(M.IndexOf(u"Missing"), -1);
}

// Detail lists are reached through the index kept with the name, so they follow their keys
// through every insertion, deletion and move.
TEST_F(Model, DetailListsStayWithTheirKeys) {
  // Trace: A,B,C with values a,b,c. Deleting index 1 leaves A,C; D at 0 gives D,A,C; B appended
  // gives D,A,C,B; moving C to 0 gives C,D,A,B.
  AddKeys({u"A", u"B", u"C"});
  M.DeleteKey(1);
  ASSERT_EQ(M.AddKey(0, u"D", Err), 0);
  ASSERT_EQ(M.AddKey(-1, u"B", Err), 3);
  M.MoveKeyPosition(u"C", 0);
  EXPECT_EQ(Names(M), u"C,D,A,B");
  EXPECT_EQ(LinesOf(M, u"A"), u"(no context)=a\r\n");
  EXPECT_EQ(LinesOf(M, u"C"), u"(no context)=c\r\n");
  EXPECT_EQ(LinesOf(M, u"D"), u"");
  EXPECT_EQ(LinesOf(M, u"B"), u"");  // a new key, not the deleted one
}

TEST_F(Model, DeleteKeyLeavesTheSelectionAndIgnoresAnAbsentName) {
  AddKeys({u"A", u"B"});
  M.SetSelectedKeyIndex(1);
  // Deleting by name ignores case. The selected index is left at 1 even though only one key
  // remains.
  M.DeleteKey(u"a");
  EXPECT_EQ(Names(M), u"B");
  EXPECT_EQ(M.GetSelectedKeyIndex(), 1);
  M.DeleteKey(u"Missing");
  EXPECT_EQ(Names(M), u"B");
}

TEST_F(Model, ClearKeyValuesKeepsTheParametersAndRules) {
  AddKeys({u"A"});
  M.SetSelectedKeyIndex(0);
  M.SetKeyListType(TKeyListType::klFixedSelectFromList);
  M.GetKeyNamesAllowed().Add(u"A");
  M.SetKeyValueDataEntryFixedParams(KDT::kdtInteger, u"", u"0", u"a number", Err);
  M.AddKeyValueDataEntryParams(u"A", KDT::kdtBoolean, u"", u"", u"", Err);
  // Clearing drops the keys and the selection. The list type, the allowed names, the shared
  // parameter set and the per-key sets, which are kept by name, all stay.
  M.ClearKeyValues();
  EXPECT_EQ(M.GetKeyCount(), 0);
  EXPECT_EQ(M.GetSelectedKeyIndex(), -1);
  EXPECT_EQ(M.GetKeyListType(), TKeyListType::klFixedSelectFromList);
  EXPECT_EQ(M.GetKeyNamesAllowed().GetCount(), 1);
  EXPECT_EQ(M.GetValueDataTypeOnAdd(), KDT::kdtInteger);
  EXPECT_EQ(M.GetDataEntryParams(u"A").kvCustomDataType, KDT::kdtBoolean);
  // A key added afterwards starts with an empty detail list.
  ASSERT_EQ(M.AddKey(-1, u"A", Err), 0);
  EXPECT_EQ(LinesOf(M, u"A"), u"");
}

TEST_F(Model, GetKeyWithTheActiveContext) {
  struct Case {
    const char16_t* Lines;
    const char16_t* ActiveContext;
    const char16_t* Raw;
    const char16_t* ContextUsed;
  };
  // A line whose context matches the active one, ignoring case, wins. ContextUsed echoes the
  // active context as passed ("TEST"). Without a match the "(no context)" line is used and
  // ContextUsed is empty. With neither, raw is empty.
  const Case cases[] = {
      {u"(no context)=80|test=8080", u"test", u"8080", u"test"},
      {u"(no context)=80|test=8080", u"TEST", u"8080", u"TEST"},
      {u"(no context)=80|test=8080", u"prod", u"80", u""},
      {u"(no context)=80|test=8080", u"", u"80", u""},
      {u"test=8080", u"prod", u"", u""},
      {u"", u"test", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Lines) + " / " + Utf16ToUtf8(c.ActiveContext));
    M.ClearKeyValues();
    ASSERT_EQ(M.AddKey(-1, u"Port", Err), 0);
    TStringList lines;
    // SetPipeListText splits at "|", so "(no context)=80|test=8080" gives two name=value lines.
    SetPipeListText(lines, c.Lines);
    for (int i = 0; i < lines.GetCount(); ++i)
      ASSERT_TRUE(M.SetOverrideValue(u"Port", lines.GetNames(i), lines.GetValueFromIndex(i), Err));
    // used starts as "stale" to show that GetKey always overwrites it, even with "".
    String name, raw, display, used = u"stale";
    TKeyValueDataEntryParams params;
    M.GetKey(0, c.ActiveContext, name, raw, display, used, params);
    EXPECT_EQ(name, u"Port");
    EXPECT_EQ(raw, c.Raw);
    // The shared type is string, so the display value equals the raw value.
    EXPECT_EQ(display, c.Raw);
    EXPECT_EQ(used, c.ContextUsed);
  }
}

// The overrides-by-context use: every key is a context with one line.
TEST(TagListOverridesByContext, GetKeyReadsTheOneLine) {
  // With false, each key is itself a context holding one line, and GetKey ignores the active
  // context. Index 0 gives 80 although "test" is passed.
  TTagListKeyValues M(kSContextValueNickName, false);
  String err;
  ASSERT_EQ(M.AddKey(-1, u"(no context)", err), 0);
  // An empty context here is the context-free line, which is why its ContextUsed below is "".
  ASSERT_TRUE(M.SetOverrideValue(u"(no context)", u"", u"80", err));
  ASSERT_EQ(M.AddKey(-1, u"test", err), 1);
  ASSERT_TRUE(M.SetOverrideValue(u"test", u"test", u"8080", err));
  ASSERT_EQ(M.AddKey(-1, u"prod", err), 2);  // not filled yet

  struct Case {
    int32_t Index;
    const char16_t* Raw;
    const char16_t* ContextUsed;
  };
  // prod has no line yet, so raw is emptied from "stale" while ContextUsed still names the key.
  const Case cases[] = {{0, u"80", u""}, {1, u"8080", u"test"}, {2, u"", u"prod"}};
  for (const Case& c : cases) {
    String name, raw = u"stale", display, used;
    TKeyValueDataEntryParams params;
    M.GetKey(c.Index, u"test", name, raw, display, used, params);
    EXPECT_EQ(raw, c.Raw) << c.Index;
    EXPECT_EQ(used, c.ContextUsed) << c.Index;
  }
  M.SetSelectedKeyIndex(1);
  String name, raw, display, used;
  TKeyValueDataEntryParams params;
  M.GetSelectedKey(u"", name, raw, display, used, params);
  EXPECT_EQ(name, u"test");
  EXPECT_EQ(raw, u"8080");
  M.SetSelectedKeyIndex(-1);
  // The nick name is put into the message, as "item" is in the Model tests. The leading "=" makes
  // it one line with an empty name.
  EXPECT_EQ(M.GetContextRawValuesForSelectedKey(),
            u"=No context value is currently selected for overrides to be displayed");
}

TEST_F(Model, SelectValuesDisplayTheirOptionText) {
  struct Case {
    const char16_t* Options;
    const char16_t* Raw;
    const char16_t* Display;
  };
  // The options are name=text lines. A raw value matches a name ignoring case ("X" finds "x"), and
  // the text is everything after the first "=" ("v=w"). Without a match the display is (invalid
  // value: "raw"), except that "=Please Select" gives the empty raw value a text.
  const Case cases[] = {
      {u"1=One|2=Two", u"1", u"One"},
      {u"1=One|2=Two", u"3", u"(invalid value: \"3\")"},
      {u"a|b", u"a", u"(invalid value: \"a\")"},  // options without "=" never match
      {u"a|b", u"", u"(invalid value: \"\")"},
      {u"x=Ex", u"X", u"Ex"},
      {u"n=v=w", u"n", u"v=w"},
      {u"=Please Select|1=One", u"", u"Please Select"},
      {u"", u"1", u"(invalid value: \"1\")"},
  };
  for (const Case& c : cases) {
    M.SetKeyValueDataEntryFixedParams(KDT::kdtSelect, c.Options, u"", u"", Err);
    EXPECT_EQ(M.GetKeyDisplayValue(c.Raw, M.GetKeyValuesDataEntryFixedParams()), c.Display)
        << Utf16ToUtf8(c.Options) << " / " << Utf16ToUtf8(c.Raw);
  }
  // For every type other than select, the raw value is shown as is, even when an option list is
  // set.
  for (KDT type : {KDT::kdtString, KDT::kdtInteger, KDT::kdtReal, KDT::kdtBoolean}) {
    M.SetKeyValueDataEntryFixedParams(type, u"1=One", u"", u"", Err);
    EXPECT_EQ(M.GetKeyDisplayValue(u"1", M.GetKeyValuesDataEntryFixedParams()), u"1");
  }
}

TEST(TagListHelpers, PipeListAndContextKeys) {
  TStringList list;
  SetPipeListText(list, u"a|b|n=v");
  // Each line of a TStringList's text ends in "\r\n", the last one too.
  EXPECT_EQ(list.GetText(), u"a\r\nb\r\nn=v\r\n");
  // "" and "(no context)" map to each other; any other context is its own key.
  EXPECT_EQ(ContextKeyFromContext(u""), u"(no context)");
  EXPECT_EQ(ContextKeyFromContext(u"test"), u"test");
  EXPECT_EQ(ContextFromContextKey(u"(no context)"), u"");
  EXPECT_EQ(ContextFromContextKey(u"test"), u"test");
}

TEST_F(Model, SharedAndPerKeyParameterSets) {
  Err = u"old";
  // The arguments are type, options, default, hint. Err is cleared on success.
  M.SetKeyValueDataEntryFixedParams(KDT::kdtSelect, u"1=One|2=Two", u"the default", u"the hint", Err);
  EXPECT_EQ(Err, u"");
  const TKeyValueDataEntryParams& shared = M.GetKeyValuesDataEntryFixedParams();
  EXPECT_EQ(shared.kvDefault, u"the default");
  EXPECT_EQ(shared.kvHint, u"the hint");
  ASSERT_TRUE(shared.kvSelectOptionsList.has_value());
  EXPECT_EQ(shared.kvSelectOptionsList->GetCount(), 2);
  EXPECT_EQ(M.GetValueDataTypeOnAdd(), KDT::kdtSelect);
  // With fixed entry off, new values are typed as string whatever the shared set says.
  M.SetKeyValuesDataEntryFixed(false);
  EXPECT_EQ(M.GetValueDataTypeOnAdd(), KDT::kdtString);
  // Once made, the shared option list stays and is emptied.
  M.SetKeyValueDataEntryFixedParams(KDT::kdtString, u"", u"", u"", Err);
  EXPECT_TRUE(M.GetKeyValuesDataEntryFixed());
  ASSERT_TRUE(shared.kvSelectOptionsList.has_value());
  EXPECT_EQ(shared.kvSelectOptionsList->GetCount(), 0);

  AddKeys({u"Port", u"Host"});
  // Without per-key sets every key has the shared one.
  EXPECT_EQ(M.GetDataEntryParams(u"Port").kvCustomDataType, KDT::kdtString);
  Err = u"old";
  // The order here is options, hint, default, unlike the shared setter: "port hint" is the hint
  // and "80" the default.
  M.AddKeyValueDataEntryParams(u"Port", KDT::kdtInteger, u"", u"port hint", u"80", Err);
  // A per-key set can be added for a name that has no key.
  M.AddKeyValueDataEntryParams(u"Mode", KDT::kdtSelect, u"a=A|b=B", u"", u"", Err);
  EXPECT_EQ(Err, u"");
  // Per-key sets are found by name ignoring case.
  const TKeyValueDataEntryParams port = M.GetDataEntryParams(u"PORT");
  EXPECT_EQ(port.kvCustomDataType, KDT::kdtInteger);
  EXPECT_EQ(port.kvHint, u"port hint");
  EXPECT_EQ(port.kvDefault, u"80");
  // A non-select per-key set has no option list at all, not an empty one.
  EXPECT_FALSE(port.kvSelectOptionsList.has_value());
  EXPECT_EQ(M.GetDataEntryParams(u"Mode").kvSelectOptionsList->GetValues(u"b"), u"B");
  // A key without a set of its own has the shared one, whatever KeyValuesDataEntryFixed says.
  M.SetKeyValuesDataEntryFixed(false);
  EXPECT_EQ(M.GetDataEntryParams(1).kvCustomDataType, KDT::kdtString);
  // The index-based lookup goes through the key name, so index 0 (Port) finds its per-key set.
  EXPECT_EQ(M.GetDataEntryParams(0).kvCustomDataType, KDT::kdtInteger);
}

TEST_F(Model, ContextLinesOfTheSelectedKey) {
  // With nothing selected, both texts are one line with an empty name holding the message.
  EXPECT_EQ(M.GetContextRawValuesForSelectedKey(), u"=No item is currently selected for overrides to be displayed");
  TStringList shown;
  shown.SetText(M.GetContextDisplayValuesForSelectedKey());
  ASSERT_EQ(shown.GetCount(), 1);
  EXPECT_EQ(shown.GetNames(0), u"");

  AddKeys({u"Mode", u"Port"});
  ASSERT_TRUE(M.SetOverrideValue(u"Mode", u"test", u"b", Err));
  ASSERT_TRUE(M.SetOverrideValue(u"Mode", u"prod", u"z", Err));
  // The per-key set is added after the values and still applies, since display texts are worked
  // out when read.
  M.AddKeyValueDataEntryParams(u"Mode", KDT::kdtSelect, u"mode=Plain|b=Bold", u"", u"", Err);
  M.SetSelectedKeyIndex(0);
  // The context-free line comes first and the overrides follow in the order they were set.
  EXPECT_EQ(M.GetContextRawValuesForSelectedKey(), u"(no context)=mode\r\ntest=b\r\nprod=z\r\n");
  EXPECT_EQ(M.GetContextDisplayValuesForSelectedKey(),
            u"(no context)=Plain\r\ntest=Bold\r\nprod=(invalid value: \"z\")\r\n");
  M.SetSelectedKeyIndex(1);
  // Port has no per-key set, so the shared string type shows its raw value.
  EXPECT_EQ(M.GetContextDisplayValuesForSelectedKey(), u"(no context)=port\r\n");
}

TEST_F(Model, RenameKey) {
  AddKeys({u"Port", u"Host"});
  EXPECT_FALSE(M.RenameKey(u"Missing", u"Other", Err));
  EXPECT_EQ(Err, u"Key \"Missing\" not found");
  // A new name that matches any key ignoring case is refused, the renamed key's own name in
  // another case included.
  EXPECT_FALSE(M.RenameKey(u"Port", u"PORT", Err));
  EXPECT_EQ(Err, u"New Keyname \"PORT\" already exists");
  EXPECT_FALSE(M.RenameKey(u"Port", u"host", Err));
  EXPECT_EQ(Err, u"New Keyname \"host\" already exists");
  // The old name is matched ignoring case, and the detail lines follow the renamed key.
  EXPECT_TRUE(M.RenameKey(u"port", u"Web", Err));
  EXPECT_EQ(Names(M), u"Web,Host");
  EXPECT_EQ(LinesOf(M, u"Web"), u"(no context)=port\r\n");
}

TEST_F(Model, OverridesAreSetReplacedAndRemoved) {
  AddKeys({u"Port"});
  EXPECT_FALSE(M.SetKeyValue(u"Missing", u"1", Err));
  EXPECT_EQ(Err, u"Key \"Missing\" not found");
  EXPECT_FALSE(M.SetOverrideValue(u"Missing", u"test", u"1", Err));
  EXPECT_EQ(Err, u"Key \"Missing\" not found");

  // Err is cleared when a call succeeds.
  ASSERT_TRUE(M.SetOverrideValue(u"Port", u"test", u"8080", Err));
  EXPECT_EQ(Err, u"");
  // SetKeyValue replaces the "(no context)" line ("port" becomes "81").
  ASSERT_TRUE(M.SetKeyValue(u"Port", u"81", Err));
  // An existing context is matched ignoring case and replaced in place, its spelling along with
  // its value.
  ASSERT_TRUE(M.SetOverrideValue(u"Port", u"TEST", u"", Err));  // an empty value is a value
  EXPECT_EQ(LinesOf(M, u"Port"), u"(no context)=81\r\nTEST=\r\n");

  // Removing an absent context or from an absent key does nothing and raises nothing.
  M.RemoveOverride(u"Port", u"prod");
  M.RemoveOverride(u"Missing", u"test");
  // Both the key name and the context are matched ignoring case.
  M.RemoveOverride(u"port", u"test");
  EXPECT_EQ(LinesOf(M, u"Port"), u"(no context)=81\r\n");
}

TEST_F(Model, MoveKeyPosition) {
  struct Case {
    const char16_t* Key;
    int32_t InsertIndex;
    const char16_t* Order;
  };
  // InsertIndex counts positions before the move, and the key goes before the key that was there:
  // A to 2 gives B,A,C. -1 moves it last. A key's own index, or the one after it, leaves the order
  // as is. An unknown key is ignored.
  const Case cases[] = {
      {u"A", 2, u"B,A,C"}, {u"A", -1, u"B,C,A"}, {u"C", 0, u"C,A,B"}, {u"B", -1, u"A,C,B"},
      {u"A", 1, u"A,B,C"}, {u"A", 0, u"A,B,C"}, {u"C", -1, u"A,B,C"}, {u"X", 1, u"A,B,C"},
  };
  for (const Case& c : cases) {
    M.ClearKeyValues();
    AddKeys({u"A", u"B", u"C"});
    M.MoveKeyPosition(c.Key, c.InsertIndex);
    EXPECT_EQ(Names(M), c.Order) << Utf16ToUtf8(c.Key) << " to " << c.InsertIndex;
    // A keeps its own detail line wherever it moves.
    EXPECT_EQ(LinesOf(M, u"A"), u"(no context)=a\r\n");
  }
}

// A keyed document with the tag list Ports/Item, filled from text.
struct TagListDoc : Model {
  TOrvaneXmlDoc Doc{u"/cfg/Config.xml", u"Config", u"", u"context"};

  void Read(const char16_t* Text, bool InAttribute = true, const char16_t* Parent = u"Ports") {
    // The text replaces the whole document before the model is refreshed from it.
    Doc.ReadFromString(std::u16string_view(Text));
    // With InAttribute false, the value is read from the element's text instead of the value
    // attribute.
    M.RefreshListFromConfigFile(Doc, Parent, u"Item", u"name", u"value", InAttribute);
  }
  void Save(bool InAttribute = true, const char16_t* Parent = u"Ports") {
    M.SaveListToConfigFile(Doc, Parent, u"Item", u"name", u"value", InAttribute);
  }
  // Only the root element is written, so there is no XML declaration in the text.
  String Text() { return Doc.GetRoot()->WriteToString(); }
};

TEST_F(TagListDoc, ReadsKeysAndContexts) {
  // Tags match ignoring case ("item" counts) and other tags are skipped. Attribute order does not
  // matter. Key names merge ignoring case, keeping the first spelling, so "PORT" adds a second
  // test line to Port.
  Read(u"<Config><Ports><Item name=\"Port\" value=\"80\"/><Other name=\"X\"/>"
       u"<item name=\"Port\" value=\"8080\" context=\"test\"/><Item value=\"h\" name=\"Host\"/>"
       u"<Item name=\"PORT\" value=\"9090\" context=\"test\"/></Ports></Config>");
  EXPECT_EQ(Names(M), u"Port,Host");
  EXPECT_EQ(LinesOf(M, u"Port"), u"(no context)=80\r\ntest=8080\r\ntest=9090\r\n");
  String name, raw, display, used;
  TKeyValueDataEntryParams params;
  M.GetKey(0, u"test", name, raw, display, used, params);
  // Of two lines for the same context, the first one counts.
  EXPECT_EQ(raw, u"8080");  // the first line of a context counts
  M.SetSelectedKeyIndex(1);
  // Reading again replaces all keys and clears the selection.
  Read(u"<Config><Ports/></Config>");
  EXPECT_EQ(M.GetKeyCount(), 0);
  EXPECT_EQ(M.GetSelectedKeyIndex(), -1);
}

TEST_F(TagListDoc, ReadsValuesFromTheElementText) {
  // Element text is trimmed and its entities decoded. An element with no text reads as an empty
  // value.
  Read(u"<Config><Ports><Item name=\"Greeting\">  a &amp; b  </Item><Item name=\"Empty\"/></Ports></Config>", false);
  EXPECT_EQ(LinesOf(M, u"Greeting"), u"(no context)=a & b\r\n");
  EXPECT_EQ(LinesOf(M, u"Empty"), u"(no context)=\r\n");
  // Unchanged lines leave their elements as they are; a changed one writes its text.
  Save(false);
  // The unchanged Greeting element keeps its untrimmed text and entity.
  EXPECT_EQ(Text(), u"<Config><Ports><Item name=\"Greeting\">  a &amp; b  </Item><Item name=\"Empty\"/></Ports></Config>");
  ASSERT_TRUE(M.SetKeyValue(u"Empty", u"x < y", Err));
  Save(false);
  // The changed value is escaped and written as text into the element that had none.
  EXPECT_EQ(Text(), u"<Config><Ports><Item name=\"Greeting\">  a &amp; b  </Item><Item name=\"Empty\">x &lt; y</Item>"
                    u"</Ports></Config>");
}

TEST_F(TagListDoc, NewLinesTakeThePlaceOfTheListTheyReplace) {
  // The model is built without reading this document, so the Old elements are not its lines. The
  // save deletes all Item elements, ITEM included, and writes the new lines where the first one
  // stood, before Other.
  Doc.ReadFromString(std::u16string_view(u"<Config><Ports><Item name=\"Old\" value=\"1\"/><Other/>"
                                         u"<ITEM name=\"Old\" value=\"2\"/></Ports></Config>"));
  AddKeys({u"Port"});
  ASSERT_TRUE(M.SetKeyValue(u"Port", u"80", Err));
  ASSERT_TRUE(M.SetOverrideValue(u"Port", u"test", u"8080", Err));
  Save();
  EXPECT_EQ(Text(), u"<Config><Ports><Item name=\"Port\" value=\"80\"/>"
                    u"<Item name=\"Port\" value=\"8080\" context=\"test\"/><Other/></Ports></Config>");
  // A list below a parent with no entries yet goes after its other children.
  Doc.ReadFromString(std::u16string_view(u"<Config><Ports><Other/></Ports></Config>"));
  // The value attribute is written before context, and the context-free line comes before the
  // override.
  Save();
  EXPECT_EQ(Text(), u"<Config><Ports><Other/><Item name=\"Port\" value=\"80\"/>"
                    u"<Item name=\"Port\" value=\"8080\" context=\"test\"/></Ports></Config>");
}

// A list read, changed by the model as the editor changes it, and written back: what the lines
// leave alone stays as the file had it (place, attribute order, other attributes, other children).
TEST_F(TagListDoc, ASaveChangesOnlyWhatTheLinesChange) {
  // Beep's override stands apart from its value, with another key between them.
  const char16_t* before =
      u"<Config><Ports><Item value=\"80\" name=\"Port\" note=\"web\"/><!-- beep --><Item name=\"Beep\" "
      u"context=\"Night\" value=\"off\"/><Item name=\"Host\" value=\"h\"/><Item name=\"Beep\" value=\"on\"/>"
      u"</Ports></Config>";
  // The keys read from "before" are Port, Beep and Host, in the order of their first elements.
  struct Case {
    const char* What;
    std::function<void(TTagListKeyValues&, String&)> Change;
    const char16_t* After;
  };
  const Case cases[] = {
      {"nothing changed", [](TTagListKeyValues&, String&) {}, before},
      {"one value changed",
       [](TTagListKeyValues& AModel, String& AErr) { ASSERT_TRUE(AModel.SetKeyValue(u"Beep", u"off", AErr)); },
       u"<Config><Ports><Item value=\"80\" name=\"Port\" note=\"web\"/><!-- beep --><Item name=\"Beep\" "
       u"context=\"Night\" value=\"off\"/><Item name=\"Host\" value=\"h\"/><Item name=\"Beep\" value=\"off\"/>"
       u"</Ports></Config>"},
      {"an override added after the key's lines",
       [](TTagListKeyValues& AModel, String& AErr) { ASSERT_TRUE(AModel.SetOverrideValue(u"Port", u"Test", u"8080", AErr)); },
       u"<Config><Ports><Item value=\"80\" name=\"Port\" note=\"web\"/><Item name=\"Port\" value=\"8080\" "
       u"context=\"Test\"/><!-- beep --><Item name=\"Beep\" context=\"Night\" value=\"off\"/><Item name=\"Host\" "
       u"value=\"h\"/><Item name=\"Beep\" value=\"on\"/></Ports></Config>"},
      {"an override and a key taken out",
       [](TTagListKeyValues& AModel, String&) {
         // The Night element is deleted, and Host's element goes with its key; the comment stays.
         AModel.RemoveOverride(u"Beep", u"Night");
         AModel.DeleteKey(u"Host");
       },
       u"<Config><Ports><Item value=\"80\" name=\"Port\" note=\"web\"/><!-- beep --><Item name=\"Beep\" "
       u"value=\"on\"/></Ports></Config>"},
      {"a key moved first",
       [](TTagListKeyValues& AModel, String&) { AModel.MoveKeyPosition(u"Host", 0); },
       u"<Config><Ports><Item name=\"Host\" value=\"h\"/><Item value=\"80\" name=\"Port\" note=\"web\"/>"
       u"<!-- beep --><Item name=\"Beep\" context=\"Night\" value=\"off\"/><Item name=\"Beep\" value=\"on\"/>"
       u"</Ports></Config>"},
      {"a new key inserted before another goes before that key's elements",
       [](TTagListKeyValues& AModel, String& AErr) {
         // Proxy at index 1 comes before Beep, so its element goes right before Beep's first
         // element, the Night one, and after the comment.
         ASSERT_EQ(AModel.AddKey(1, u"Proxy", AErr), 1);
         ASSERT_TRUE(AModel.SetKeyValue(u"Proxy", u"p", AErr));
       },
       u"<Config><Ports><Item value=\"80\" name=\"Port\" note=\"web\"/><!-- beep --><Item name=\"Proxy\" "
       u"value=\"p\"/><Item name=\"Beep\" context=\"Night\" value=\"off\"/><Item name=\"Host\" value=\"h\"/>"
       u"<Item name=\"Beep\" value=\"on\"/></Ports></Config>"},
      {"a new key added last",
       [](TTagListKeyValues& AModel, String& AErr) {
         // Index 3 is the end, so the new element follows the last tag element.
         ASSERT_EQ(AModel.AddKey(-1, u"Proxy", AErr), 3);
         ASSERT_TRUE(AModel.SetKeyValue(u"Proxy", u"p", AErr));
       },
       u"<Config><Ports><Item value=\"80\" name=\"Port\" note=\"web\"/><!-- beep --><Item name=\"Beep\" "
       u"context=\"Night\" value=\"off\"/><Item name=\"Host\" value=\"h\"/><Item name=\"Beep\" value=\"on\"/>"
       u"<Item name=\"Proxy\" value=\"p\"/></Ports></Config>"},
  };
  // Each case starts from a fresh read of "before", so changes from one case do not carry over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Read(before);
    c.Change(M, Err);
    Save();
    EXPECT_EQ(Text(), c.After);
    // What was saved reads back as the list that was saved.
    String lines = Names(M) + u"\r\n";
    for (int32_t k = 0; k < M.GetKeyCount(); ++k) lines += LinesOf(M, M.GetKeyName(k));
    const String saved = Text();
    Read(saved.c_str());
    String again = Names(M) + u"\r\n";
    for (int32_t k = 0; k < M.GetKeyCount(); ++k) again += LinesOf(M, M.GetKeyName(k));
    EXPECT_EQ(again, lines);
  }
}

// Text read, then written back unchanged by the model: what the document holds afterwards.
TEST_F(TagListDoc, RoundTrips) {
  struct Case {
    const char* What;
    const char16_t* Before;
    bool ClearFirst;
    const char16_t* Parent;
    const char16_t* After;
  };
  // Each case reads, optionally empties the model, and saves to the given parent path; After is
  // the whole document then.
  const Case cases[] = {
      {"same key and context twice",
       u"<Config><Ports><Item name=\"P\" value=\"1\" context=\"t\"/><Item name=\"P\" value=\"2\" context=\"t\"/></Ports></Config>",
       false, u"Ports",
       u"<Config><Ports><Item name=\"P\" value=\"1\" context=\"t\"/><Item name=\"P\" value=\"2\" context=\"t\"/></Ports></Config>"},
      {"an empty model deletes the tag elements only",
       u"<Config><Ports><Item name=\"P\" value=\"1\"/><Note/><Item name=\"Q\" value=\"2\"/></Ports></Config>", true,
       u"Ports", u"<Config><Ports><Note/></Ports></Config>"},
      {"a missing parent is made on write", u"<Config/>", false, u"Settings/Ports",
       u"<Config><Settings><Ports/></Settings></Config>"},
      {"a key attribute missing reads as empty",
       u"<Config><Ports><Item value=\"1\"/><Item name=\"\" value=\"2\" context=\"t\"/></Ports></Config>", false,
       u"Ports",
       u"<Config><Ports><Item value=\"1\"/><Item name=\"\" value=\"2\" context=\"t\"/></Ports></Config>"},
      {"a context holding \"=\" stays as it was",
       u"<Config><Ports><Item name=\"k\" value=\"v\" context=\"a=b\"/><Item name=\"k\" value=\"w\"/></Ports></Config>",
       false, u"Ports",
       u"<Config><Ports><Item name=\"k\" value=\"v\" context=\"a=b\"/><Item name=\"k\" value=\"w\"/></Ports></Config>"},
      {"a context named like the context-free line stays as it was",
       u"<Config><Ports><Item name=\"k\" value=\"v\" context=\"(no context)\"/><Item name=\"k\" value=\"w\"/>"
       u"</Ports></Config>",
       true, u"Ports", u"<Config><Ports><Item name=\"k\" value=\"v\" context=\"(no context)\"/></Ports></Config>"},
      {"values keep their entities",
       u"<Config><Ports><Item name=\"a&lt;b\" value=\"&quot;x&quot; &amp; y\"/></Ports></Config>", false, u"Ports",
       u"<Config><Ports><Item name=\"a&lt;b\" value=\"&quot;x&quot; &amp; y\"/></Ports></Config>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Read(c.Before, true, c.Parent);
    // An emptied model saves by deleting the tag elements and leaving other children alone.
    if (c.ClearFirst) M.ClearKeyValues();
    Save(true, c.Parent);
    EXPECT_EQ(Text(), c.After);
  }
}

TEST_F(TagListDoc, MissingParentGivesAnEmptyList) {
  AddKeys({u"Stale"});
  Read(u"<Config><Other><Item name=\"P\" value=\"1\"/></Other></Config>");
  // Reading a document without the parent empties the model, and the stale key goes with it.
  EXPECT_EQ(M.GetKeyCount(), 0);
  // A parent that is a context variant is passed over.
  Read(u"<Config><Ports context=\"t\"><Item name=\"P\" value=\"1\"/></Ports></Config>");
  EXPECT_EQ(M.GetKeyCount(), 0);
}

TEST(TagListFile, SavedInsideAnUpdate) {
  TempDir dir;
  const std::string path = dir.Path("Config.xml");
  // A real file on disk, with a declaration, is loaded through LoadFile instead of ReadFromString.
  std::ofstream(path, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config><Ports><Item name=\"Port\" value=\"80\"/></Ports></Config>\n";
  TOrvaneXmlDoc doc(Utf8ToUtf16(path), u"Config", u"", u"context");
  // When LoadFile fails, GetLastError gives the reason.
  ASSERT_TRUE(doc.LoadFile()) << Utf16ToUtf8(doc.GetLastError());
  TTagListKeyValues m(u"item", true);
  m.RefreshListFromConfigFile(doc, u"Ports", u"Item", u"name", u"value", true);
  String err;
  ASSERT_TRUE(m.SetOverrideValue(u"Port", u"test", u"8080", err));
  bool reloaded = false;
  // The save is made inside BeginUpdate and EndUpdate, and EndUpdate writes the file. The reloaded
  // flag is not checked here.
  ASSERT_TRUE(doc.BeginUpdate(reloaded));
  m.SaveListToConfigFile(doc, u"Ports", u"Item", u"name", u"value", true);
  ASSERT_TRUE(doc.EndUpdate()) << Utf16ToUtf8(doc.GetLastError());

  // A second document reads the file anew, so the check sees what reached the disk.
  TOrvaneXmlDoc again(Utf8ToUtf16(path), u"Config", u"", u"context");
  ASSERT_TRUE(again.LoadFile());
  TTagListKeyValues read(u"item", true);
  read.RefreshListFromConfigFile(again, u"Ports", u"Item", u"name", u"value", true);
  EXPECT_EQ(LinesOf(read, u"Port"), u"(no context)=80\r\ntest=8080\r\n");
}

}  // namespace
}  // namespace vrd
