# Install rules of the libraries that client programs link: each is exported as VERedav::<name>
# in the VERedavTargets set (the regular expressions in VERedavRegexTargets, which only their
# users need with PCRE), and its public headers go below include/veredav/ in the folders
# they have in the source tree, so that the includes between them read as they do here.
include(GNUInstallDirs)

set(VEREDAV_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/veredav)
# Every include of the project's own files starts with the folder veredav/, so that no file of a
# client's include path can stand in for one of the library's. In the source tree that folder is
# include/veredav, a link to the source root that the tree holds, so that a compiler or an editor
# given -I include/ of a clone finds every header; the install puts the headers below
# include/veredav/.
set(VEREDAV_BUILD_INCLUDE_DIR ${PROJECT_SOURCE_DIR}/include)

# veredav_install_library(<target> <export name> <output name> [EXPORT_SET <set>] HEADERS <header>...)
function(veredav_install_library target export_name output_name)
  cmake_parse_arguments(L "" "EXPORT_SET" "HEADERS" ${ARGN})
  if(NOT L_EXPORT_SET)
    set(L_EXPORT_SET VERedavTargets)
  endif()
  # Static, and position-independent so that a client's shared library can take them in.
  # Nothing of ours is exported from the module that takes them in: a client names our code
  # at link time only, so every module (a program, each of its shared libraries) keeps a
  # copy of its own, and a map finds the module it runs in rather than the first one loaded.
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${export_name}
    OUTPUT_NAME ${output_name}
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # g++ gives the inline variables of the C++ library's headers that our code instantiates
  # (constants all) unique binding, and the loader never unloads a module that holds a unique
  # symbol: plain weak symbols keep a client's module free to leave on dlclose.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  add_library(VERedav::${export_name} ALIAS ${target})
  install(TARGETS ${target} EXPORT ${L_EXPORT_SET}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  install(FILES ${L_HEADERS} DESTINATION ${VEREDAV_INCLUDE_DIR}/${folder} COMPONENT Development)
endfunction()
