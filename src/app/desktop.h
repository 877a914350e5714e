// The desktop run: the game in a window with real frame time, or a scenario
// played at the fixed step with every stepped frame drawn (screenshots
// work). Returns the process exit code; 1 when no window can be opened.
#pragma once

namespace kudak {

class App;

int RunDesktop(App& app);

}  // namespace kudak
