#pragma once

#include <gtest/gtest.h>

#include <string>

namespace orvenda::testing {

// Names each instance of a table test after the `name` member of its row.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
};

}  // namespace orvenda::testing
