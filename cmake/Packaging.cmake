# The Debian package: `cpack -G DEB` in a build folder, after building the program. It holds what
# the install rules put under /usr (the program, its desktop entry, the project file type and the
# icon). The program never writes there: an installed copy keeps its data in the user's own folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora软件工作室")
set(CPACK_PACKAGE_CONTACT "Velmora软件工作室")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Velmora随机抽取器: 课堂点名、会议抽签与奖品抽取")
set(CPACK_PACKAGE_DESCRIPTION "从名单、数字范围或题库中随机抽取, 支持批量抽取、奖品抽取、多文本抽取与工程文件.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# The libraries the program links come from dpkg-shlibdeps (package dpkg-dev); what it loads
# without linking is named here: a font that has the Chinese characters, the sound backend's
# decoders and Qt's own Chinese texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-good, qt6-translations-l10n, qt6-speech-speechd-plugin")
include(CPack)
