#pragma once
// The trainer's exercise screen as the benches open it: a work frame in a
// borderless window of the screen's size.

#include <string>

class TForm;
class TWorkFrame;

// Shows host at the screen's size with a work frame over it, the application's
// main form, and loads doc twice into its list (so that next and previous have
// somewhere to go), which builds its first page; what that throws comes out.
TWorkFrame* ShowExerciseScreen(TForm& host, const std::string& doc);
