/*
 * Hands the command line to Moduqarnix::Main and exits with its result.
 */
#include "app/Moduqarnix.h"

int main(int argc, char** argv)
{
    return ms::Moduqarnix::Main(argc, argv);
}
