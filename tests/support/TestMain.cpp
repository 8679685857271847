#include "widgets/Fonts.h"
#include "widgets/FrameStyle.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Listing the tests (CTest's discovery) needs no windowing system; running them gets an
// offscreen one unless the caller chose another.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ms::InstallFontSubstitutes();
    ms::InstallFrameStyle();
    return RUN_ALL_TESTS();
}
