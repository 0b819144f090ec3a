// The page ids of the system-screen loop, which are also the tab numbers of the system
// pages' tab bar. Every page's run answers the id of the page to show next.
#pragma once

enum tagSYSTEM_PAGE : int {
    SYSTEM_PAGE_LEAVE = -1,    // leave the loop
    SYSTEM_PAGE_CONFIG = 0,    // configuration
    SYSTEM_PAGE_SOUND = 1,     // sound configuration
    SYSTEM_PAGE_BACKLOG = 2,   // backlog
    SYSTEM_PAGE_SAVE = 3,      // save
    SYSTEM_PAGE_LOAD = 4,      // load
    SYSTEM_PAGE_TITLE = 8,     // leave the loop, then ask for the return to the title
    SYSTEM_PAGE_EXIT = 9,      // leave the loop, then ask for the exit
};

// Further tab ids that the pages translate before they answer.
enum : int {
    SYSTEM_TAB_DEFAULTS = 5,  // the configuration page's own defaults button
    SYSTEM_TAB_BACK = 7,      // back: answered as SYSTEM_PAGE_LEAVE
};
