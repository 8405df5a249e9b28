// A plug-in module of a client program, opened at run time; it takes in its own copy of the
// library.
#include "Probe.h"

extern "C" __attribute__((visibility("default"))) const char* plugin_answers() {
  static std::string answers;
  try {
    answers = probe::MapAnswers() + "; " + probe::RegexAnswers("in " PLUGIN_NAME);
  } catch (const std::exception& e) {
    answers = std::string("failed: ") + e.what();
  }
  return answers.c_str();
}
