# A Debian package of everything `cmake --install` installs, made by `cpack -G DEB` in the build
# folder: pimlai_VERSION_ARCH.deb, installing under /usr.
set(PIMLAI_MAINTAINER "PIMLAI maintainers <maintainers@pimlai.example.org>" CACHE STRING
  "Name and e-mail address of the Debian package's maintainer")

# The machine-readable copyright file Debian keeps in /usr/share/doc/PACKAGE. It names no
# license because none has been chosen yet: desktop/copyright.in is where one is to be given.
configure_file(${PROJECT_SOURCE_DIR}/desktop/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pimlai)
set(CPACK_PACKAGE_VENDOR "PIMLAI")
set(CPACK_PACKAGE_CONTACT "${PIMLAI_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build[^/]*/" "/\\\\.git/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PIMLAI_HOMEPAGE}")
# The libraries the programs link (Qt, CUPS, HarfBuzz's subsetter for the fonts in PDF files,
# libthai, libxlsxwriter and PCRE2 for the spreadsheet export), with the versions dpkg-shlibdeps
# finds them at.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Thai words (a double-click, Ctrl+Left and Ctrl+Right, Whole words) come from Qt's text boundary
# finder, which loads libthai and its dictionary when it runs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libthai0 (>= 0.1.25)")
# The stand-ins for "Couria New Thai" keep the columns; the CUPS client lists queues (lpstat,
# the completion) and prints. Without them the programs still run.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-tlwg-typo, fonts-tlwg-typewriter, cups-client")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups, bash-completion")
# The summary is the control file's Description line; cpack indents the long description under it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer and printer for Thai text reports")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "PIMLAI opens fixed-layout plain-text reports written in Thai by legacy
business systems (TIS-620 / Windows code page 874 text, a form feed between
pages), shows them page by page and prints chosen pages on any CUPS printer or
to a PDF file.
.
Thai vowel and tone marks take no column in a fixed-pitch Thai font, so the
columns of such a report drift left wherever a field holds them; PIMLAI
repairs every line, on screen and on paper alike. File > Export to Spreadsheet
cuts the repaired columns into an XLSX or CSV spreadsheet, with the boundaries
shown on the page and saved as profiles. pimlai-print does the same from
scripts: printing, PDF export, the repaired text as UTF-8 and the spreadsheet
export.")

include(CPack)
