# The fuzz targets: fuzz/fuzz<name>.cpp, seeds in fuzz/corpus/<name>/, kept
# findings in fuzz/regressions/<name>/. HOG_FUZZ_LIBS_<name> names what a
# target needs beyond the game and the chat link.
set(HOG_FUZZ_TARGETS chatlog game status cp1252 transcript card irc host)
set(HOG_FUZZ_LIBS_card hogcard)
set(HOG_FUZZ_LIBS_irc hogirc)
set(HOG_FUZZ_LIBS_host hoghost)
