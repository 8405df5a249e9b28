# Install rules of the libraries that client programs link: each is exported as VERedav::<name>
# in the VERedavTargets set, and its public headers go below include/veredav/ in the folders
# they have in the source tree, so that the includes between them read as they do here.
include(GNUInstallDirs)

set(VEREDAV_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/veredav)

# veredav_install_library(<target> <export name> <output name> HEADERS <header>...)
function(veredav_install_library target export_name output_name)
  cmake_parse_arguments(L "" "" "HEADERS" ${ARGN})
  # Static, and position-independent so that a client's shared library can take them in.
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${export_name}
    OUTPUT_NAME ${output_name}
    POSITION_INDEPENDENT_CODE ON)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${VEREDAV_INCLUDE_DIR}>)
  add_library(VERedav::${export_name} ALIAS ${target})
  install(TARGETS ${target} EXPORT VERedavTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  install(FILES ${L_HEADERS} DESTINATION ${VEREDAV_INCLUDE_DIR}/${folder} COMPONENT Development)
endfunction()
