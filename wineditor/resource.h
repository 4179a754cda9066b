// Identifiers shared by the resource script and the code.
#pragma once

#define IDI_EDITOR 1
