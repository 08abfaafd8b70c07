#include "tools/geocoder.h"

#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumber.pb.h>
#include <unicode/locid.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace guishudi::tools {
namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberOfflineGeocoder;

constexpr int kChina = 86;
// What the geocoder says when it knows no more than the country.
constexpr std::string_view kCountryOnly = "中国";

PhoneNumber ChineseNumber(std::uint64_t national) {
  PhoneNumber number;
  number.set_country_code(kChina);
  number.set_national_number(national);
  return number;
}

std::uint64_t DecimalDigits(std::uint64_t n) {
  std::uint64_t digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

std::uint64_t Power10(std::uint64_t e) {
  std::uint64_t p = 1;
  while (e-- > 0) p *= 10;
  return p;
}

}  // namespace

struct Geocoder::Impl {
  PhoneNumberOfflineGeocoder geocoder;
  icu::Locale chinese{"zh"};

  // Numbers are built directly rather than parsed from text: parsing costs
  // more than the lookup itself, and the builder asks 200000 times.
  std::string Describe(const PhoneNumber& number) const {
    std::string text = geocoder.GetDescriptionForNumber(number, chinese);
    if (text == kCountryOnly) text.clear();
    return text;
  }
};

Geocoder::Geocoder() : impl_(std::make_unique<Impl>()) {}
Geocoder::~Geocoder() = default;

std::string Geocoder::MobilePlace(int prefix) const {
  return impl_->Describe(ChineseNumber(static_cast<std::uint64_t>(prefix) * 10000));
}

std::string Geocoder::FixedLinePlace(int area_code) const {
  if (area_code <= 0) return {};
  // A subscriber number of plausible length for the area code: eight digits
  // after a two-digit code (010, 02X), seven or eight after a three-digit
  // one. The leading 2 keeps clear of the special service ranges.
  const auto code = static_cast<std::uint64_t>(area_code);
  const std::array<std::uint64_t, 2> locals = {23456789, 2345678};
  for (const std::uint64_t local : locals) {
    const std::uint64_t national = code * Power10(DecimalDigits(local)) + local;
    if (DecimalDigits(national) > 11) continue;
    std::string text = impl_->Describe(ChineseNumber(national));
    if (!text.empty()) return text;
  }
  return {};
}

}  // namespace guishudi::tools
