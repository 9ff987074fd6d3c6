# What `cmake --install` puts where, in four components that are also the Debian packages:
#   runtime      the shared library (libmervant.so.0)
#   desktop      the helper program that shows the windows on a desktop
#   development  headers, the .so link, the CMake package, mervant.pc and the Pascal unit
#   command      the mervant command, its man page and its bash completion
include(CMakePackageConfigHelpers)

install(TARGETS mervant EXPORT mervantTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)
install(TARGETS mervant_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT command)

# The library (and the command, which carries the library's objects) find the helper relative to
# their own file; the paths depend on the layout (lib/ or lib/<multiarch>/).
set(mervant_helper_dir ${CMAKE_INSTALL_LIBEXECDIR}/mervant)
file(RELATIVE_PATH mervant_helper_from_libdir ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/mervant)
file(RELATIVE_PATH mervant_helper_from_bindir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/mervant)
target_compile_definitions(mervant_objects PRIVATE MERVANT_HELPER_FROM_LIBDIR="${mervant_helper_from_libdir}"
                           MERVANT_HELPER_FROM_BINDIR="${mervant_helper_from_bindir}")
set(mervant_have_desktop OFF)
foreach(helper mervant_desktop mervant-desktop)
  if(TARGET ${helper})
    install(TARGETS ${helper} RUNTIME DESTINATION ${mervant_helper_dir} COMPONENT desktop)
    set(mervant_have_desktop ON)
  endif()
endforeach()

install(DIRECTORY include/mervant DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
# The Pascal unit for hosts ported to Free Pascal.
install(FILES bindings/pascal/mervant.pas DESTINATION ${CMAKE_INSTALL_DATADIR}/mervant/pascal COMPONENT development)

# find_package(mervant 0.2): the imported target mervant::mervant, with the include directory and
# C++20 in its interface. Any 0.x from 0.2 on will do, as the SONAME promises.
set(mervant_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/mervant)
install(EXPORT mervantTargets NAMESPACE mervant:: DESTINATION ${mervant_cmake_dir} COMPONENT development)
configure_package_config_file(cmake/mervantConfig.cmake.in mervantConfig.cmake INSTALL_DESTINATION ${mervant_cmake_dir})
write_basic_package_version_file(mervantConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/mervantConfig.cmake ${PROJECT_BINARY_DIR}/mervantConfigVersion.cmake
        DESTINATION ${mervant_cmake_dir} COMPONENT development)

# mervant.pc names the prefix the files are installed under, which `cmake --install --prefix` and
# CPack choose at install time; so it is written then.
install(CODE "
  set(PROJECT_VERSION ${PROJECT_VERSION})
  set(MERVANT_PC_LIBDIR ${CMAKE_INSTALL_LIBDIR})
  set(MERVANT_PC_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/mervant.pc.in ${PROJECT_BINARY_DIR}/mervant.pc @ONLY)
" COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/mervant.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# The man page carries the version; it is installed compressed, as man pages are.
configure_file(docs/mervant.1 mervant.1 @ONLY)
add_custom_command(OUTPUT mervant.1.gz COMMAND gzip -9nf -k mervant.1 DEPENDS ${PROJECT_BINARY_DIR}/mervant.1
                   WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
add_custom_target(mervant_man_page ALL DEPENDS mervant.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/mervant.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT command)
install(FILES cli/mervant-completion.bash RENAME mervant
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT command)
