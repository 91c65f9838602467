# The Windows installer: NSIS through CPack, from the same build tree.
#   cmake --build <tree> --target package
# The i686 tree makes the installer for 32-bit Windows, the x86_64 tree the
# one for 64-bit Windows, whose spooler loads only a 64-bit monitor. Both
# need the engine (ORV_WITH_ENGINE) and Debian's nsis.

install(FILES $<TARGET_FILE:orvpdf> $<TARGET_FILE:orvsetup> $<TARGET_FILE:orvmon>
              ${PROJECT_SOURCE_DIR}/setup/orvpdf.ppd
        DESTINATION .)
# The engine beside the application (ORV_WITH_ENGINE puts it there): an
# installer without it would install nothing that converts, so packaging
# fails when it is missing.
install(FILES $<TARGET_FILE_DIR:orvpdf>/orvpdf.dll DESTINATION .)
# The help page the banner and the About box open (the product has no web
# site): the README as HTML, made beside the application whenever it is
# built, and installed with it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ORV_HELP_PAGE ${CMAKE_BINARY_DIR}/app/orvpdf-help.html)
add_custom_command(OUTPUT ${ORV_HELP_PAGE}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/readme-html.py
          ${PROJECT_SOURCE_DIR}/README.md ${ORV_HELP_PAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/scripts/readme-html.py
  VERBATIM)
add_custom_target(orv_help_page ALL DEPENDS ${ORV_HELP_PAGE})
add_dependencies(orvpdf orv_help_page)
install(FILES ${ORV_HELP_PAGE} DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/installer/ENGINE-SOURCE.txt DESTINATION .)

set(CPACK_GENERATOR NSIS)
# Values reach CPack as written (quotes and "$" included).
set(CPACK_VERBATIM_VARIABLES TRUE)
set(CPACK_PACKAGE_NAME "ORV PDF Creator")
set(CPACK_PACKAGE_VENDOR "ORV")
set(CPACK_PACKAGE_VERSION "4.0.0")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "ORV PDF")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "ORV PDF Creator")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_NSIS_DISPLAY_NAME "ORV PDF Creator")
set(CPACK_NSIS_PACKAGE_NAME "ORV PDF Creator")
set(CPACK_NSIS_UNINSTALL_NAME "Uninstall")
# The printer set-up and removal come from files of ours, included where
# CPack's script places extra commands.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!include \"${PROJECT_SOURCE_DIR}/installer/InstallPrinter.nsh\"")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!include \"${PROJECT_SOURCE_DIR}/installer/UninstallPrinter.nsh\"")
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "AMD64")
  set(CPACK_PACKAGE_FILE_NAME "orvpdf-4.0-win64")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_EXECUTABLE ${PROJECT_SOURCE_DIR}/scripts/makensis-amd64.sh)
else()
  set(CPACK_PACKAGE_FILE_NAME "orvpdf-4.0-win32")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
endif()
include(CPack)
