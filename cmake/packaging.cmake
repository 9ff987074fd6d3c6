# Debian packages, one for each install component: `cpack -G DEB` in a tree configured with
# -DCMAKE_INSTALL_PREFIX=/usr (scripts/package.sh does both). Their dependencies on the system's
# libraries come from the binaries (dpkg-shlibdeps).
set(MERVANT_PACKAGE_CONTACT "MERVANT maintainers <maintainers@mervant.invalid>" CACHE STRING
    "The Maintainer of the Debian packages")

set(CPACK_PACKAGE_NAME mervant)
set(CPACK_PACKAGE_VENDOR "The MERVANT authors")
set(CPACK_PACKAGE_CONTACT "${MERVANT_PACKAGE_CONTACT}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
# The files are staged under DESTDIR with the real prefix, so that mervant.pc names /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# Each package's copyright file and changelog, which a Debian package must carry.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_docs.cmake)
set(CPACK_MERVANT_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development command)
if(mervant_have_desktop)
  list(APPEND CPACK_COMPONENTS_ALL desktop)
endif()
list(APPEND CPACK_COMPONENTS_ALL python)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(mervant_about "MERVANT is the toolbox that business programs of the 16-bit Windows era loaded:
texts on length-prefixed strings, six-byte reals, amounts in German form, day
numbers and date texts, message boxes. This is the same toolbox for Linux,
exact to the byte, for the programs and stored data that depend on it.")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libmervant0)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The helper of the same version only: the library and its helper speak one protocol version.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "mervant-desktop (= ${PROJECT_VERSION})")
# The shlibs file, so that programs packaged against the library depend on libmervant0.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The dynamic linker's cache is refreshed through the ldconfig trigger, as Debian's libraries do.
# CPack would call ldconfig from a postinst and postrm of its own, which cannot run when the
# packages are installed into another root; these empty ones take their place.
set(mervant_debian ${PROJECT_BINARY_DIR}/debian)
file(WRITE ${mervant_debian}/triggers "activate-noawait ldconfig\n")
foreach(script postinst postrm)
  file(WRITE ${mervant_debian}/${script} "#!/bin/sh\n# ldconfig runs through the trigger.\nset -e\n")
endforeach()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${mervant_debian}/triggers ${mervant_debian}/postinst
    ${mervant_debian}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "16-bit Windows toolbox routines, exact to the byte: shared library
${mervant_about}

This package holds the shared library with its C and C++ interface.")

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME mervant-desktop)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SECTION x11)
set(CPACK_COMPONENT_DESKTOP_DESCRIPTION "16-bit Windows toolbox routines: the windows on a desktop
${mervant_about}

This package holds the helper program that shows the library's message
boxes, wait, gauge and password windows and file dialogs on an X11 desktop.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libmervant-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "16-bit Windows toolbox routines: development files
${mervant_about}

This package holds the C and C++ headers (C++20), the CMake package
(find_package(mervant)), the pkg-config file and the unit for Free Pascal.")

set(CPACK_DEBIAN_COMMAND_PACKAGE_NAME mervant)
set(CPACK_DEBIAN_COMMAND_PACKAGE_SECTION utils)
# The command carries the library's code, windows included.
set(CPACK_DEBIAN_COMMAND_PACKAGE_RECOMMENDS "mervant-desktop (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_COMMAND_DESCRIPTION "16-bit Windows toolbox routines: the command line
${mervant_about}

This package holds the mervant command, which calls any routine by name or
ordinal, one call or a batch of them, for scripts that convert stored data.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-mervant)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
# Pure Python on the library through ctypes: the exact library version, whose reference.json it
# carries, and Debian's python3.
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= 3.9), libmervant0 (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "16-bit Windows toolbox routines: Python module and record reader
${mervant_about}

This package holds the Python module mervant (every routine on Python
values: str, int, Real48, datetime.date) and the mervant-records command,
which reads files of fixed-size Pascal records, declared in Pascal, into
CSV, JSON Lines or an SQLite table.")

# mervant-wine, from an i386 build with Wine's tools: the 16-bit module MERVANT for 32-bit Wine,
# on the i386 library of the same build. Its only ELF dependency is that library, named here
# with the Wine it is a module of.
if(mervant_have_wine)
  list(APPEND CPACK_COMPONENTS_ALL wine)
endif()
set(CPACK_DEBIAN_WINE_PACKAGE_NAME mervant-wine)
set(CPACK_DEBIAN_WINE_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_WINE_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_WINE_PACKAGE_DEPENDS "libmervant0 (= ${PROJECT_VERSION}), wine32")
set(CPACK_DEBIAN_WINE_PACKAGE_RECOMMENDS "mervant-desktop (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_WINE_DESCRIPTION "16-bit Windows toolbox routines: the module MERVANT for Wine
${mervant_about}

This package holds mervant.dll16, the 16-bit module MERVANT for 32-bit
Wine, so that the old 16-bit programs themselves run on it unchanged.
Wine loads it from the folder a program is started from, from the
prefix's system folder, or from a folder named in WINEPATH, such as its
installed one.")

include(CPack)
