#pragma once

// The system metrics the program reads, scaled with the screen's pixel ratio.
enum SystemMetric : int { SM_CYICON = 12, SM_CYICONSPACING = 39 };

int GetSystemMetrics(int metric);
