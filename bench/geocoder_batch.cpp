// (c) as a whole process, beside `guishudi-cli query mobile -`: reads one
// mobile number per line from standard input and writes the number and the
// place libphonenumber's offline geocoder gives for it, in Chinese, one line
// each. Parsing the text is part of its work, as it is of the command's.
#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>

#include <cstdio>
#include <iostream>
#include <string>

int main() {
  using i18n::phonenumbers::PhoneNumber;
  using i18n::phonenumbers::PhoneNumberUtil;
  std::ios::sync_with_stdio(false);
  const i18n::phonenumbers::PhoneNumberOfflineGeocoder geocoder;
  const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
  const icu::Locale chinese("zh", "CN");
  std::string line;
  std::string out;
  while (std::getline(std::cin, line)) {
    PhoneNumber number;
    out += line;
    out += '\t';
    if (util.Parse(line, "CN", &number) == PhoneNumberUtil::NO_PARSING_ERROR) {
      out += geocoder.GetDescriptionForNumber(number, chinese);
    }
    out += '\n';
    if (out.size() >= 65536) {
      std::cout << out;
      out.clear();
    }
  }
  std::cout << out << std::flush;
  return 0;
}
