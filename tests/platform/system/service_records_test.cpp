// DNS service records: reading an answer message and the order they are tried in.

#include "platform/system/service_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::system {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A DNS answer message built byte by byte, as a name server sends it.
class AnswerMessage {
  public:
    AnswerMessage(const std::string& question, uint16_t answers) {
        Numbers({0x1234, 0x8180, 1, answers, 0, 0});
        Name(question);
        Numbers({33, 1});  // SRV, IN
    }

    // An SRV answer whose owner points back at the question's name; `target` is written in
    // full, or as its first label followed by a pointer to the question's domain part when
    // `compressedFrom` says at which offset of the question that part begins.
    AnswerMessage& Service(uint16_t priority, uint16_t weight, uint16_t port,
                           const std::string& target, int compressedFrom = -1) {
        std::vector<uint8_t> data;
        Append(data, {priority, weight, port});
        if (compressedFrom < 0) {
            NameInto(data, target);
        } else {
            data.push_back(static_cast<uint8_t>(target.size()));
            data.insert(data.end(), target.begin(), target.end());
            Append(data, {static_cast<uint16_t>(0xC000 | compressedFrom)});
        }
        Record(33, data);
        return *this;
    }

    // An address record, which a name server may add and a reader passes over.
    AnswerMessage& Address() {
        Record(1, {127, 0, 0, 2});
        return *this;
    }

    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    static void Append(std::vector<uint8_t>& to, std::initializer_list<uint16_t> numbers) {
        for (const uint16_t n : numbers) {
            to.push_back(static_cast<uint8_t>(n >> 8));
            to.push_back(static_cast<uint8_t>(n & 0xFF));
        }
    }
    static void NameInto(std::vector<uint8_t>& to, const std::string& name) {
        std::size_t start = 0;
        while (start < name.size()) {
            const std::size_t dot = std::min(name.find('.', start), name.size());
            to.push_back(static_cast<uint8_t>(dot - start));
            to.insert(to.end(), name.begin() + static_cast<long>(start),
                      name.begin() + static_cast<long>(dot));
            start = dot + 1;
        }
        to.push_back(0);
    }
    void Numbers(std::initializer_list<uint16_t> numbers) { Append(bytes_, numbers); }
    void Name(const std::string& name) { NameInto(bytes_, name); }
    void Record(uint16_t type, const std::vector<uint8_t>& data) {
        Numbers({0xC00C, type, 1, 0, 600, static_cast<uint16_t>(data.size())});
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }

    std::vector<uint8_t> bytes_;
};

constexpr const char* kQuestion = "_ldap._tcp.dc._msdcs.orvenda.test";
// Where "orvenda.test" begins in the question: after the 12-byte header and five labels.
constexpr int kDomainOffset = 12 + 6 + 5 + 3 + 7;

std::vector<std::string> Targets(const std::vector<ServiceRecord>& records) {
    std::vector<std::string> targets;
    for (const auto& record : records) targets.push_back(record.target);
    return targets;
}

TEST(ServiceRecordsTest, ReadsEverySrvAnswerWithItsNumbersAndExpandedTarget) {
    AnswerMessage answer(kQuestion, 3);
    answer.Service(0, 100, 389, "dc1.orvenda.test").Address().Service(5, 0, 3268, "dc2",
                                                                        kDomainOffset);
    const auto records = ParseServiceRecords(answer.bytes());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].priority, 0);
    EXPECT_EQ(records[0].weight, 100);
    EXPECT_EQ(records[0].port, 389);
    EXPECT_EQ(records[0].target, "dc1.orvenda.test");
    EXPECT_EQ(records[1].priority, 5);
    EXPECT_EQ(records[1].port, 3268);
    EXPECT_EQ(records[1].target, "dc2.orvenda.test");
}

TEST(ServiceRecordsTest, AMessageThatCannotBeReadGivesNone) {
    AnswerMessage answer(kQuestion, 2);
    answer.Service(0, 100, 389, "dc1.orvenda.test").Service(0, 100, 389, "dc2.orvenda.test");
    std::vector<uint8_t> cut = answer.bytes();
    cut.resize(cut.size() - 5);
    EXPECT_THAT(ParseServiceRecords(cut), IsEmpty());
    EXPECT_THAT(ParseServiceRecords(std::vector<uint8_t>{0x12, 0x34}), IsEmpty());
    // A target that points back at itself would loop for ever if followed blindly: its label
    // comes after the record's 12-byte header and the 6 bytes of numbers.
    AnswerMessage looping(kQuestion, 1);
    const int selfOffset = static_cast<int>(looping.bytes().size()) + 12 + 6;
    looping.Service(0, 0, 389, "x", selfOffset);
    EXPECT_THAT(ParseServiceRecords(looping.bytes()), IsEmpty());
}

TEST(ServiceRecordsTest, LowestPriorityFirstThenHeaviestWeightThenName) {
    std::vector<ServiceRecord> records{{10, 100, 389, "late"},
                                       {0, 10, 389, "light"},
                                       {0, 90, 389, "heavy-b"},
                                       {0, 90, 389, "heavy-a"}};
    SortByPreference(records);
    EXPECT_THAT(Targets(records), ElementsAre("heavy-a", "heavy-b", "light", "late"));
}

}  // namespace
}  // namespace platform::system
