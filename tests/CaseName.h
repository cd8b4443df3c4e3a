#pragma once

#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace gyrix::test {

// Names each case of a parameterised test by what its PrintTo (or operator<<)
// says, in the characters a test name may hold: "clip 0.5 s, time scale 4"
// becomes "clip_0_5_s_time_scale_4", "-60" becomes "minus60". Pass it as the
// last argument of INSTANTIATE_TEST_SUITE_P.
struct PrintedName {
    template <class P> std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        const std::string printed = ::testing::PrintToString(info.param);
        std::string name;
        for (size_t i = 0; i < printed.size(); ++i) {
            auto ch = static_cast<unsigned char>(printed[i]);
            bool sign = ch == '-' && i + 1 < printed.size() &&
                        std::isdigit(static_cast<unsigned char>(printed[i + 1]));
            if (std::isalnum(ch))
                name += char(ch);
            else if (sign)
                name += "minus";
            else if (!name.empty() && name.back() != '_')
                name += '_';
        }
        while (!name.empty() && name.back() == '_')
            name.pop_back();
        return name;
    }
};

} // namespace gyrix::test
