// The program's resources, shared by the resource script and the code.
// Plain #defines: the resource compiler reads this file too.
#pragma once

// The first icon is the program file's own in Explorer.
#define IDI_GUISHUDI 1
#define IDI_CONVERT 2
#define IDI_ABOUT 3
#define IDI_RETRY 4
