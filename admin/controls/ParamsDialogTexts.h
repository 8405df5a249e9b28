#pragma once
// The texts of the parameter dialog: its captions and the markers of its value forms.

namespace vrd::controls_texts {

inline constexpr const char16_t* kParamsFontName = u"Segoe UI";
inline constexpr const char16_t* kParamsOk = u"OK";
inline constexpr const char16_t* kParamsCancel = u"Cancel";
inline constexpr const char16_t* kParamsHints = u"Hints";
inline constexpr const char16_t* kParamsResize = u"C";
inline constexpr const char16_t* kParamsUse = u"Use";
inline constexpr const char16_t* kParamsRequired = u"Required";
inline constexpr const char16_t* kParamsDefault = u"Default";

inline constexpr const char16_t* kSelectOpen = u"<select>";
inline constexpr const char16_t* kSelectClose = u"</select>";
inline constexpr const char16_t* kReadOnlyOpen = u"<readonly>";
inline constexpr const char16_t* kReadOnlyClose = u"</readonly>";

}  // namespace vrd::controls_texts
