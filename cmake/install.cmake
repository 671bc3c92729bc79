# `cmake --install build --prefix P`: the programs in P/bin, the read-only installation files
# in P/share/orvanta (the programs find them there as <their folder>/../share/orvanta), the
# desktop entry and the icon theme's pictures. The folder names are fixed, not taken from
# GNUInstallDirs: the programs look for exactly bin/../share/orvanta.
set(ORV_SHARE share/orvanta)

foreach(program orvanta orvanta-cli orvanta-sim orv-formula)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION bin)
    endif()
endforeach()

install(FILES
    ${ORV_INSTALL_DIR}/Distribution.dst
    ${ORV_INSTALL_DIR}/Simplified.lng
    ${ORV_INSTALL_DIR}/Traditional.lng
    ${ORV_INSTALL_DIR}/English.lng
    ${ORV_INSTALL_DIR}/Chart.ind
    ${ORV_INSTALL_DIR}/confirm.rtf
    ${ORV_INSTALL_DIR}/orv.ico
    DESTINATION ${ORV_SHARE})
install(FILES ${ORV_INSTALL_DIR}/sim/demo.json DESTINATION ${ORV_SHARE}/sim)

install(FILES ${CMAKE_SOURCE_DIR}/data/orvanta.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/pictures/orv.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME orvanta.svg)
foreach(size IN LISTS ORV_ICON_SIZES)
    install(FILES ${CMAKE_BINARY_DIR}/pictures/hicolor/${size}x${size}/apps/orvanta.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
