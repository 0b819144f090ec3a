// A game folder in a temporary directory whose settings the application object has
// loaded, so that the accessors read them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/win_app.h"
#include "core/xml_document.h"
#include "platform/message_box.h"
#include "tests/support/temp_dir.h"

class ConfigFixture : public testing::Test {
protected:
    // Starts the application object's path and settings set-up on the folder, with
    // these files (an empty text: no such file).
    void Start(const std::string& config = "", const std::string& fileInfo = "<?xml?>\n<GameFile></GameFile>\n") {
        dir.Write("savedata/keep", "");
        if (!config.empty()) dir.Write("savedata/savedata.xml", config);
        if (!fileInfo.empty()) dir.Write("FileInfo.xml", fileInfo);
        plat::message_box_recorder::Take();
        App().SetProgramPath(dir.WindowsPath() + "vessrane");
        App().InitPaths();
    }
    // Starts with no configuration file and sets each path to its value.
    void StartWith(std::initializer_list<std::pair<const char*, int>> settings) {
        Start();
        for (const auto& [path, value] : settings) App().GetConfigStore()->SetInt(path, value);
    }

    testing_support::TempDir dir;
};
