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
# The Pascal unit for hosts ported to Free Pascal, with the unit compiled by this machine's fpc
# beside it: `fpc -Fu.../share/mervant/pascal` then takes the compiled unit and writes nothing into
# that directory, which a user who is not root cannot write. (Its file times keep the compiled unit
# newer than its source, so fpc sees no need to compile it again.)
install(FILES bindings/pascal/mervant.pas DESTINATION ${CMAKE_INSTALL_DATADIR}/mervant/pascal COMPONENT development)
find_program(MERVANT_FPC fpc)
if(MERVANT_FPC)
  set(mervant_pascal_unit ${PROJECT_BINARY_DIR}/pascal/mervant.ppu ${PROJECT_BINARY_DIR}/pascal/mervant.o)
  add_custom_command(OUTPUT ${mervant_pascal_unit}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/pascal
                     COMMAND ${MERVANT_FPC} -O2 -l- -v0 -FU${PROJECT_BINARY_DIR}/pascal
                             ${PROJECT_SOURCE_DIR}/bindings/pascal/mervant.pas
                     DEPENDS ${PROJECT_SOURCE_DIR}/bindings/pascal/mervant.pas VERBATIM)
  add_custom_target(mervant_pascal_unit ALL DEPENDS ${mervant_pascal_unit})
  add_dependencies(mervant mervant_pascal_unit)
  install(FILES ${mervant_pascal_unit} DESTINATION ${CMAKE_INSTALL_DATADIR}/mervant/pascal COMPONENT development)
endif()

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

# The man page carries the version and names where the documents are installed, under the prefix
# chosen at install time like mervant.pc's; so it is written and compressed (as man pages are)
# then, which also needs nothing built beyond what ./run builds.
install(CODE "
  set(PROJECT_VERSION ${PROJECT_VERSION})
  set(CMAKE_INSTALL_FULL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
  if(NOT IS_ABSOLUTE \${CMAKE_INSTALL_FULL_DOCDIR})
    set(CMAKE_INSTALL_FULL_DOCDIR \${CMAKE_INSTALL_PREFIX}/\${CMAKE_INSTALL_FULL_DOCDIR})
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/docs/mervant.1 ${PROJECT_BINARY_DIR}/mervant.1 @ONLY)
  execute_process(COMMAND gzip -9nf -k mervant.1 WORKING_DIRECTORY ${PROJECT_BINARY_DIR} COMMAND_ERROR_IS_FATAL ANY)
" COMPONENT command)
install(FILES ${PROJECT_BINARY_DIR}/mervant.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT command)
install(FILES cli/mervant-completion.bash RENAME mervant
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT command)
# The README, the changes and the documents (the routines, the benchmarks, the pictures of the
# windows) that the man page points to.
install(FILES README.md CHANGELOG.md docs/routines.md docs/benchmarks.md docs/conventions.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT command)
install(DIRECTORY docs/images DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT command)
