// The first-run enrolment window.
#pragma once

/// Shows the enrolment modally; 1 when the administrator is enrolled and logged in.
int RunEnrolForm();
