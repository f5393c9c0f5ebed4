# The Debian package, built by `make package` (or `cpack -G DEB` in a build
# folder) from exactly what `cmake --install` puts in place.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hogtumble)
set(CPACK_PACKAGE_VENDOR "Hogtumble developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${HOG_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pig-dice party game for a chat room")
# Wrapped by hand: the package tools show these lines as they stand.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Hogtumble is a pig-dice party game played in a chat room. Two pig-shaped"
    "dice are thrown; each lands on its side, back, trotter, snout or leaning on"
    "its ear, and the pair scores points, unless one pig lies on each side,"
    "which loses the whole running roll. The first player to reach the alert"
    "amount has won."
    ""
    "The host console takes the registrations, runs the turns, announces every"
    "throw in the room, lists players and scores, repairs a game in progress and"
    "draws door prizes. It hosts on a channel of an IRC server, or on a"
    "simulated room with simulated players. Players take part with the player"
    "card, which sends their choices to the host and shows their score.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian strips its packages (see strip.cmake).
set(CPACK_STRIP_FILES OFF)
set(CPACK_HOG_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HOG_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${HOG_HOMEPAGE})
# Dependencies as dpkg-shlibdeps finds them in the programs and the module,
# and the plugins Qt loads at run time, which it cannot find: the SQLite
# driver keeps the games, the platform plugins open the windows. Qt only
# recommends them, and a package installed without recommends would neither
# keep a game nor show a window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins")
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
