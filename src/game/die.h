// The fatal-error exit.
#pragma once

[[noreturn]] void Die(const char* message);
