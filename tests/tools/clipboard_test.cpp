/*
 * Checks that text and pictures put on the clipboard come back through Qt, and that a call from
 * another thread is refused and changes nothing.
 */
#include "tools/system/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <thread>

#include "tools/direct2d/wic.h"

using zel::tools::direct2d::wic;
using zel::tools::system::clipboard;

TEST(GuiClipboard, TakesTextAndPicturesOnTheGuiThread) {
    ASSERT_TRUE(clipboard::Text2(L"長さ\t12.5\r\n"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromWCharArray(L"長さ\t12.5\r\n"));
    // Null text counts as success and empties the clipboard.
    ASSERT_TRUE(clipboard::Text2(nullptr));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    wic picture;
    picture.Create(7, 5);
    {
        wic::lock l(picture, wic::lock::write);
        l.Bits()[0] = 255;  // blue
        // The fourth byte is alpha, set to make the pixel opaque.
        l.Bits()[3] = 255;
    }
    ASSERT_TRUE(clipboard::Image(picture));
    const QImage got = QGuiApplication::clipboard()->image();
    EXPECT_EQ(got.size(), QSize(7, 5));
    EXPECT_EQ(QColor(got.pixel(0, 0)), QColor(0, 0, 255));
    // An empty picture and a null window are refused with false.
    EXPECT_FALSE(clipboard::Image(wic()));
    EXPECT_FALSE(clipboard::Image(static_cast<QWindow*>(nullptr)));
}

TEST(GuiClipboard, RefusesOtherThreads) {
    clipboard::Text2(L"kept");
    // Starts as true, so the false below can come from nothing but the worker's call.
    bool result = true;
    std::thread worker([&] { result = clipboard::Text2(L"from a worker"); });
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}
