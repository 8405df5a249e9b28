# libxml2 is the other reader that the saved bytes must satisfy.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBXML2_FUZZ REQUIRED IMPORTED_TARGET libxml-2.0)
target_link_libraries(xml_build_fuzzer PRIVATE ovxml PkgConfig::LIBXML2_FUZZ)
