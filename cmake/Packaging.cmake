# The Debian packages (cpack -G DEB; scripts/package makes both languages). The program
# folder goes to /opt/measure as the build lays it out in build/<preset>/bin: the libraries
# (each zel_library installs itself), the programs, the language bundles and program/.
set(dest opt/measure)
install(FILES ${MEASURE_BIN_DIR}/Measure.Jpn.rcc ${MEASURE_BIN_DIR}/Measure.Eng.rcc
        DESTINATION ${dest} COMPONENT program)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/program/ DESTINATION ${dest} COMPONENT program
        REGEX "ProgramData/local\\.xml$" EXCLUDE)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/cmake/package/measure DESTINATION usr/bin COMPONENT program)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/package/measure.desktop
        DESTINATION usr/share/applications COMPONENT program)
foreach(size 48 256)
  install(FILES ${CMAKE_SOURCE_DIR}/program/resource/image/measure-${size}.png
          DESTINATION usr/share/icons/hicolor/${size}x${size}/apps RENAME measure.png COMPONENT program)
endforeach()

# Per language: the settings the first start copies (LANG 1 Japanese, 2 English) and the
# package's documents.
file(READ ${CMAKE_SOURCE_DIR}/program/ProgramData/local.xml local_xml)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
execute_process(COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/cmake/package/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/package/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
foreach(language Japanese English)
  if(language STREQUAL "Japanese")
    set(code 1)
  else()
    set(code 2)
  endif()
  string(REPLACE "<LANG>0</LANG>" "<LANG>${code}</LANG>" xml "${local_xml}")
  if(xml STREQUAL local_xml)
    message(FATAL_ERROR "program/ProgramData/local.xml has no <LANG>0</LANG> for the packages to set")
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/package/${language}/local.xml "${xml}")
  install(FILES ${CMAKE_BINARY_DIR}/package/${language}/local.xml
          DESTINATION ${dest}/ProgramData COMPONENT ${language})
  string(TOLOWER ${language} name)
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
          DESTINATION usr/share/doc/measure-${name} COMPONENT ${language})
  # What lintian reports of the package's layout by design.
  file(WRITE ${CMAKE_BINARY_DIR}/package/${language}/measure-${name}
"# The program is an add-on package that keeps its whole folder in /opt/measure.
measure-${name}: dir-or-file-in-opt
# The environment library calls only into the C++ and Qt runtimes.
measure-${name}: library-not-linked-against-libc [opt/measure/libZelEnvironment.so]
")
  install(FILES ${CMAKE_BINARY_DIR}/package/${language}/measure-${name}
          DESTINATION usr/share/lintian/overrides COMPONENT ${language})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME measure)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Measure developers <developers@measure.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "measures microscope images in calibrated units")
set(CPACK_PACKAGE_DESCRIPTION "Views the images of digital microscopes and measures on them
in two dimensions: lengths, circles, arcs, angles, areas, widths and
particle counts, in calibrated units. Annotates, filters and binarises
images, keeps a calibration catalogue of lenses, browses local folders,
network shares and the microscope's file server, and reports results to
spreadsheets.")
# Debug information stays in the build; the installed program folder is stripped.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
list(JOIN MEASURE_OPENGL_PACKAGES ", " gl_depends)
list(JOIN MEASURE_RUNTIME_PACKAGES ", " runtime_depends)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${gl_depends}, ${runtime_depends}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/package/PerLanguage.cmake)
# cpack installs what the build made; it does not build (scripts/package builds first, and the
# package tests run on a built tree).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
