/*
 * Checks writePng by reading a small picture back with stb_image and by asking for two pictures it
 * must refuse.
 */
#include "render/Screenshot.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

using namespace gyrix;

TEST(Screenshot, WritesThePixelsTopRowFirst) {
    auto file = std::filesystem::temp_directory_path() / "gyrix-screenshot-test.png";
    // 3 x 2: red, green, blue over white, grey, black; the alpha is not kept.
    std::vector<uint8_t> rgba = {255, 0,   0,   255, 0,   255, 0,   128, 0, 0, 255, 0,
                                 255, 255, 255, 255, 128, 128, 128, 255, 0, 0, 0,   255};
    std::string error;
    ASSERT_TRUE(writePng(file, 3, 2, rgba, error)) << error;
    int w = 0, h = 0, channels = 0;
    // The final 0 asks for the channels the file really has, so the 3 below proves that no alpha
    // was stored.
    unsigned char* read = stbi_load(file.c_str(), &w, &h, &channels, 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(channels, 3);
    // The file has three bytes per pixel and the source four: green of pixel 4 is read[13] against
    // rgba[17].
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(read[i * 3 + c], rgba[size_t(i * 4 + c)]) << i;
    // stb_image allocated the pixels, so they go back through its own function.
    stbi_image_free(read);
    std::filesystem::remove(file);
}

TEST(Screenshot, SaysWhyItWroteNothing) {
    std::string error;
    EXPECT_FALSE(writePng("/nonexistent-dir/shot.png", 1, 1, {0, 0, 0, 255}, error));
    EXPECT_NE(error.find("cannot write /nonexistent-dir/shot.png"), std::string::npos) << error;
    // 2 x 2 pixels need 16 bytes and only four are given.
    EXPECT_FALSE(writePng("shot.png", 2, 2, {0, 0, 0, 255}, error));
    EXPECT_NE(error.find("no picture of 2 x 2 pixels"), std::string::npos) << error;
}
