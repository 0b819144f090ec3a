// The game's "FileInfo.xml" for a test folder that holds the four archives a started
// document opens: the script, data, layer and movie archives, all in the folder `at`
// (a Windows path ending in a separator).
#pragma once

#include <string>

inline std::string GameFileInfo(const std::string& at) {
    return "<?xml?>\n<GameFile><ScriptArchive><File>" + at + "script.arc</File></ScriptArchive><DataArchive><File>" + at +
           "data.arc</File></DataArchive><LayerArchive><File>" + at + "layer.arc</File></LayerArchive><MovieArchive><File>" +
           at + "movie.arc</File></MovieArchive></GameFile>\n";
}
