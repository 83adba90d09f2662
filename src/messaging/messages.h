// Messages, acknowledgements and bulletins received and sent.
#pragma once

#include <string>

// A received message, bulletin or acknowledgement (character k + 10 is ":"); sender: its key.
void RcvMsg(std::string& line, int k, const std::string& sender);
