// The login window.
#pragma once

/// Shows the login modally; 1 when a user is logged in.
int RunLogonForm();
