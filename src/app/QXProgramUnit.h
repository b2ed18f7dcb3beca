// The program block: brings the process up and takes it down.
#pragma once

/// Runs the program; returns the process exit code.
int RunQXCharge(int argc, char **argv);
