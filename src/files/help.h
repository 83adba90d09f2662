// Help screens and the text-file viewer.
#pragma once

// Builds the on-screen help box (start-up).
void HelpBox();
