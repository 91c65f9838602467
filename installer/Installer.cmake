# What the installer installs: each build tree's install rules. The one
# installer for both kinds of Windows (scripts/package.sh, with
# installer/orvpdf.nsi) stages them from the i686 and the x86_64 tree:
#   cmake --install <tree> --prefix <folder>
# Both trees need the engine (ORV_WITH_ENGINE).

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
