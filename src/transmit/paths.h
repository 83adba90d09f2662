// Digipeater paths: the UNPROTO path, the saved paths and the path warnings.
#pragma once

// U and OPERATIONS U: show and change the UNPROTO path.
void PathCmd();
// OPERATIONS D: the saved digipeater paths.
void PathMenu();
