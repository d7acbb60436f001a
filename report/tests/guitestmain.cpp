// report/tests/guitestmain.cpp — GoogleTest tables that need fonts and painting run inside a
// QGuiApplication (the offscreen platform, set by the test's environment).
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
