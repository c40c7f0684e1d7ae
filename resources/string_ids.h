// Ids of the numbered strings in the language resource files. The program, its
// libraries and the resource sources (strings_*.hwres) all take them from here.
#pragma once

// Schedule files.
#define IDS_REPLACE_SCHEDULE 40089
