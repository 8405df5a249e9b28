// A plug-in module that uses the map alone, opened at run time and closed again; it takes in
// its own copy of the library.
#include "Probe.h"

extern "C" __attribute__((visibility("default"))) const char* plugin_answers() {
  static std::string answers;
  try {
    answers = probe::MapAnswers();
  } catch (const std::exception& e) {
    answers = std::string("failed: ") + e.what();
  }
  return answers.c_str();
}
