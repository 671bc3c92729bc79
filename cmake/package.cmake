# `cpack -G DEB` (or `cmake --build build --target package`): a Debian package of the
# installation above, under /usr. Library dependencies come from dpkg-shlibdeps; the Qt
# platform plugins the terminal needs to open a window are named by hand, since no program
# links them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VENDOR "Orvanta developers")
set(CPACK_PACKAGE_CONTACT "Orvanta developers <orvanta@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "trading terminal for currency pairs and precious metals")
# The long description; CPack puts the summary above it as the synopsis and indents each line.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Orvanta is a desktop terminal for margin trading: live quotes, market and\n"
    "entry orders, positions, history, statements and charts with indicators\n"
    "written in a formula language.\n"
    ".\n"
    "The package also holds orvanta-cli (the client without windows, for\n"
    "scripts), orvanta-sim (a dealer simulator for demos and tests) and\n"
    "orv-formula (runs indicator formulas over bar data).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/orvanta")

# What every Debian package carries: its copyright and its change log (compressed, without a
# time stamp, so the package is the same from the same sources).
set(ORV_DOC share/doc/orvanta)
set(ORV_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/package/changelog.Debian.gz)
add_custom_command(OUTPUT ${ORV_CHANGELOG_GZ}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/data/package/changelog > ${ORV_CHANGELOG_GZ}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/package/changelog)
add_custom_target(orvanta-package-files ALL DEPENDS ${ORV_CHANGELOG_GZ})
install(FILES ${CMAKE_SOURCE_DIR}/data/package/copyright DESTINATION ${ORV_DOC})
install(FILES ${ORV_CHANGELOG_GZ} DESTINATION ${ORV_DOC})

include(CPack)
