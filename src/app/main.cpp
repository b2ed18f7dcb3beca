// qxcharge: the charge-management program.
#include "QXProgramUnit.h"

int main(int argc, char **argv)
{
    return RunQXCharge(argc, argv);
}
