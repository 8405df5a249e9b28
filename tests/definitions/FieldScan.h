#pragma once
// Finds the data members through which a class hands its controls to everyone: public fields
// that point to (or refer to) a Qt type or a type of the tool. A part of the window keeps its
// controls private; its users ask it, or find a control by its object name.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vrd::definitions {

struct TPublicField {
  std::string Class;  // "TSettingPage", "TOuter::TInner"
  std::string Name;
  std::string Text;  // the declaration, its tokens joined by single spaces
  std::string File;
  int Line = 0;
};

// The public data members of the classes of one header that hold a pointer, a reference, a smart
// pointer or a QPointer to a control: a Qt type (Q...) or one of AControls, the tool's own.
// Members of a struct are public unless it says otherwise; static members, functions and
// signals are no fields.
std::vector<TPublicField> ScanPublicFields(const std::string& AText, const std::string& AFile,
                                           const std::set<std::string>& AControls = {});

// The tool's own control classes among ATexts: those derived, directly or through another of
// them, from a Qt type.
std::set<std::string> ControlClasses(const std::vector<std::string>& ATexts);

// The public fields of every header below AFolder, the controls being those of the headers
// below ARoot/admin; files are named relative to ARoot.
std::vector<TPublicField> ScanPublicFieldsBelow(const std::filesystem::path& ARoot, const std::filesystem::path& AFolder);

}  // namespace vrd::definitions
