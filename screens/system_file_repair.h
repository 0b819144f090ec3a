// Reading the system file (flag file 0) for the save slots, and mending a damaged one.
//
// The system file holds the table of the save slots. A table that cannot be read must
// not be written over (that would hide the saves it lists), so a damaged system file
// would stop every save and delete for good. Instead it is kept aside under a name of
// its own ("FLAG000.damaged", then "FLAG000.damaged2", ...; never removed) and made
// again from what the save folder still holds: each slot's flag file carries the table
// as it stood when that save was made, so the flag file whose table has the newest
// record gives the table as of the last save. Records of slots whose files are gone are
// emptied, value flags 53, 56 and 57 follow from the table, and the global byte flags of
// every slot's flag file are merged in. When no slot's flag file holds a table, no
// system file is left: the folder holds no saves then, and the next save makes one. The
// player is told once, with the name the damaged file is kept under.
#pragma once

#include "script/value_file.h"

struct FLAG_SET;

// Reads flag file 0 into `file`, mending a damaged one first as above. kMissing: there
// is none. kFailed: it could not be read, or a damaged one could not be kept aside or
// made again; what failed has been shown and nothing was changed.
SaveFileRead ReadSystemFile(FLAG_SET& file);

// A damaged system file is kept aside under another name and made again from the slots'
// own flag files, and the player is told once; the document's start-up calls it (through
// the script host) before the start-up script can read the file.
void RepairDamagedSystemFile();
