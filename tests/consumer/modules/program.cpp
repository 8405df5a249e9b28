// The program asks each of its libraries, then its own map, which reads beside the program.
#include <iostream>

#include "Answers.h"

int main() {
  auto map = vrd::TOrvanix::CreateForBranch(u"");
  std::cout << "a: " << module_a_answers() << "\n"
            << "b: " << module_b_answers() << "\n"
            << "program: " << ModuleValue(*map) << "\n";
}
