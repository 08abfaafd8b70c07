#include "core/convert/place_names.h"

#include <algorithm>
#include <array>

namespace guishudi {
namespace {

using Kind = PlaceName::Kind;

// docs/data_sources.md gives the source of each row.
constexpr std::array kPlaceNames = std::to_array<PlaceName>({
    {"湖北", "襄樊", "襄阳", Kind::kFormerName, "2010-12-09"},
    {"云南", "思茅", "普洱", Kind::kFormerName, "2007-01-21"},
    {"新疆", "巴州", "巴音郭楞", Kind::kShortName, "巴音郭楞蒙古自治州"},
    {"新疆", "博州", "博尔塔拉", Kind::kShortName, "博尔塔拉蒙古自治州"},
    {"新疆", "克州", "克孜勒苏", Kind::kShortName, "克孜勒苏柯尔克孜自治州"},
    // The cities the province governs itself around 0728, which files of
    // the field call 江汉 with 仙桃's postcode; Wuhan's district 江汉 is 027.
    {"湖北", "江汉", "仙桃", Kind::kAreaOf, "0728: 仙桃, 潜江, 天门"},
    // A region file of before the new area had its record: the seat of its
    // administration.
    {"河北", "雄安", "容城", Kind::kAreaOf, "seat of the administration"},
    // The counties of data/county_regions.tsv that it leaves without a
    // record for want of a postcode, each found under its prefecture, with
    // its administrative code (tools_county_records_test holds the two
    // tables together).
    // clang-format off
    {"河北", "石家庄新华", "石家庄", Kind::kCountyOf, "130105"},
    {"河北", "信都", "邢台", Kind::kCountyOf, "130503"},
    {"山西", "平城", "大同", Kind::kCountyOf, "140213"},
    {"山西", "云冈", "大同", Kind::kCountyOf, "140214"},
    {"山西", "潞州", "长治", Kind::kCountyOf, "140403"},
    {"内蒙古", "白云矿区", "包头", Kind::kCountyOf, "150206"},
    {"内蒙古", "康巴什", "鄂尔多斯", Kind::kCountyOf, "150603"},
    {"内蒙古", "准格尔", "鄂尔多斯", Kind::kCountyOf, "150622"},
    {"内蒙古", "扎赉诺尔", "呼伦贝尔", Kind::kCountyOf, "150703"},
    {"内蒙古", "莫力达瓦", "呼伦贝尔", Kind::kCountyOf, "150722"},
    {"内蒙古", "鄂伦春", "呼伦贝尔", Kind::kCountyOf, "150723"},
    {"内蒙古", "科尔沁右翼前旗", "兴安", Kind::kCountyOf, "152221"},
    {"内蒙古", "二连浩特", "锡林郭勒", Kind::kCountyOf, "152501"},
    {"辽宁", "于洪", "沈阳", Kind::kCountyOf, "210114"},
    {"辽宁", "新邱", "阜新", Kind::kCountyOf, "210903"},
    {"辽宁", "细河", "阜新", Kind::kCountyOf, "210911"},
    {"辽宁", "喀喇沁", "朝阳", Kind::kCountyOf, "211324"},
    {"吉林", "朝阳", "长春", Kind::kCountyOf, "220104"},
    {"吉林", "丰满", "吉林", Kind::kCountyOf, "220211"},
    {"吉林", "西安", "辽源", Kind::kCountyOf, "220403"},
    {"吉林", "江源", "白山", Kind::kCountyOf, "220604"},
    {"吉林", "前郭尔罗斯", "松原", Kind::kCountyOf, "220721"},
    {"黑龙江", "碾子山", "齐齐哈尔", Kind::kCountyOf, "230207"},
    {"黑龙江", "梅里斯", "齐齐哈尔", Kind::kCountyOf, "230208"},
    {"黑龙江", "萨尔图", "大庆", Kind::kCountyOf, "230602"},
    {"黑龙江", "让胡路", "大庆", Kind::kCountyOf, "230604"},
    {"黑龙江", "红岗", "大庆", Kind::kCountyOf, "230605"},
    {"黑龙江", "大同", "大庆", Kind::kCountyOf, "230606"},
    {"黑龙江", "汤旺", "伊春", Kind::kCountyOf, "230723"},
    {"黑龙江", "丰林", "伊春", Kind::kCountyOf, "230724"},
    {"黑龙江", "大箐山", "伊春", Kind::kCountyOf, "230725"},
    {"黑龙江", "加格达奇", "大兴安岭", Kind::kCountyOf, "232761"},
    {"黑龙江", "松岭", "大兴安岭", Kind::kCountyOf, "232762"},
    {"黑龙江", "新林", "大兴安岭", Kind::kCountyOf, "232763"},
    {"黑龙江", "呼中", "大兴安岭", Kind::kCountyOf, "232764"},
    {"江苏", "新吴", "无锡", Kind::kCountyOf, "320214"},
    {"江苏", "海陵", "泰州", Kind::kCountyOf, "321202"},
    {"江苏", "高港", "泰州", Kind::kCountyOf, "321203"},
    {"浙江", "临平", "杭州", Kind::kCountyOf, "330113"},
    {"浙江", "钱塘", "杭州", Kind::kCountyOf, "330114"},
    {"浙江", "瓯海", "温州", Kind::kCountyOf, "330304"},
    {"浙江", "龙港", "温州", Kind::kCountyOf, "330383"},
    {"浙江", "南湖", "嘉兴", Kind::kCountyOf, "330402"},
    {"安徽", "镜湖", "芜湖", Kind::kCountyOf, "340202"},
    {"安徽", "弋江", "芜湖", Kind::kCountyOf, "340209"},
    {"安徽", "博望", "马鞍山", Kind::kCountyOf, "340506"},
    {"安徽", "宜秀", "安庆", Kind::kCountyOf, "340811"},
    {"安徽", "徽州", "黄山", Kind::kCountyOf, "341004"},
    {"安徽", "颍州", "阜阳", Kind::kCountyOf, "341202"},
    {"安徽", "颍东", "阜阳", Kind::kCountyOf, "341203"},
    {"安徽", "颖上", "阜阳", Kind::kCountyOf, "341226"},
    {"安徽", "叶集", "六安", Kind::kCountyOf, "341504"},
    {"福建", "金门", "泉州", Kind::kCountyOf, "350527"},
    {"江西", "红谷滩", "南昌", Kind::kCountyOf, "360113"},
    {"江西", "共青城", "九江", Kind::kCountyOf, "360482"},
    {"山东", "单县", "菏泽", Kind::kCountyOf, "371722"},
    {"河南", "禹王台", "开封", Kind::kCountyOf, "410205"},
    {"河南", "瀍河", "洛阳", Kind::kCountyOf, "410304"},
    {"河南", "凤泉", "新乡", Kind::kCountyOf, "410704"},
    {"河南", "解放", "焦作", Kind::kCountyOf, "410802"},
    {"河南", "山阳", "焦作", Kind::kCountyOf, "410811"},
    {"河南", "源汇", "漯河", Kind::kCountyOf, "411102"},
    {"河南", "召陵", "漯河", Kind::kCountyOf, "411104"},
    {"河南", "睢阳", "商丘", Kind::kCountyOf, "411403"},
    {"河南", "川汇", "周口", Kind::kCountyOf, "411602"},
    {"湖北", "黄陂", "武汉", Kind::kCountyOf, "420116"},
    {"湖北", "新洲", "武汉", Kind::kCountyOf, "420117"},
    {"湖北", "东宝", "荆门", Kind::kCountyOf, "420802"},
    {"湖北", "掇刀", "荆门", Kind::kCountyOf, "420804"},
    {"湖北", "团风", "黄冈", Kind::kCountyOf, "421121"},
    {"湖北", "咸安", "咸宁", Kind::kCountyOf, "421202"},
    {"湖北", "随县", "随州", Kind::kCountyOf, "421321"},
    {"湖南", "渌口", "株洲", Kind::kCountyOf, "430212"},
    {"湖南", "大祥", "邵阳", Kind::kCountyOf, "430503"},
    {"湖南", "永定", "张家界", Kind::kCountyOf, "430802"},
    {"湖南", "零陵", "永州", Kind::kCountyOf, "431102"},
    {"广东", "越秀", "广州", Kind::kCountyOf, "440104"},
    {"广东", "海珠", "广州", Kind::kCountyOf, "440105"},
    {"广东", "龙华", "深圳", Kind::kCountyOf, "440309"},
    {"广东", "坪山", "深圳", Kind::kCountyOf, "440310"},
    {"广东", "光明", "深圳", Kind::kCountyOf, "440311"},
    {"广东", "濠江", "汕头", Kind::kCountyOf, "440512"},
    {"广东", "禅城", "佛山", Kind::kCountyOf, "440604"},
    {"广东", "蓬江", "江门", Kind::kCountyOf, "440703"},
    {"广东", "江海", "江门", Kind::kCountyOf, "440704"},
    {"广东", "汕尾城区", "汕尾", Kind::kCountyOf, "441502"},
    {"广东", "榕城", "揭阳", Kind::kCountyOf, "445202"},
    {"广西", "青秀", "南宁", Kind::kCountyOf, "450103"},
    {"广西", "城中", "柳州", Kind::kCountyOf, "450202"},
    {"广西", "鱼峰", "柳州", Kind::kCountyOf, "450203"},
    {"广西", "柳北", "柳州", Kind::kCountyOf, "450205"},
    {"广西", "秀峰", "桂林", Kind::kCountyOf, "450302"},
    {"广西", "叠彩", "桂林", Kind::kCountyOf, "450303"},
    {"广西", "象山", "桂林", Kind::kCountyOf, "450304"},
    {"广西", "七星", "桂林", Kind::kCountyOf, "450305"},
    {"广西", "雁山", "桂林", Kind::kCountyOf, "450311"},
    {"广西", "荔浦", "桂林", Kind::kCountyOf, "450381"},
    {"广西", "万秀", "梧州", Kind::kCountyOf, "450403"},
    {"广西", "长洲", "梧州", Kind::kCountyOf, "450405"},
    {"广西", "龙圩", "梧州", Kind::kCountyOf, "450406"},
    {"广西", "海城", "北海", Kind::kCountyOf, "450502"},
    {"广西", "银海", "北海", Kind::kCountyOf, "450503"},
    {"广西", "钦南", "钦州", Kind::kCountyOf, "450702"},
    {"广西", "港南", "贵港", Kind::kCountyOf, "450803"},
    {"广西", "福绵", "玉林", Kind::kCountyOf, "450903"},
    {"广西", "平桂", "贺州", Kind::kCountyOf, "451103"},
    {"广西", "江州", "崇左", Kind::kCountyOf, "451402"},
    {"海南", "秀英", "海口", Kind::kCountyOf, "460105"},
    {"海南", "龙华", "海口", Kind::kCountyOf, "460106"},
    {"海南", "海棠", "三亚", Kind::kCountyOf, "460202"},
    {"海南", "吉阳", "三亚", Kind::kCountyOf, "460203"},
    {"海南", "天涯", "三亚", Kind::kCountyOf, "460204"},
    {"海南", "崖州", "三亚", Kind::kCountyOf, "460205"},
    {"海南", "西沙", "三沙", Kind::kCountyOf, "460302"},
    {"海南", "南沙", "三沙", Kind::kCountyOf, "460303"},
    {"四川", "龙马潭", "泸州", Kind::kCountyOf, "510504"},
    {"四川", "前锋", "广安", Kind::kCountyOf, "511603"},
    {"四川", "恩阳", "巴中", Kind::kCountyOf, "511903"},
    {"四川", "若尔盖", "阿坝", Kind::kCountyOf, "513232"},
    {"四川", "甘孜县", "甘孜", Kind::kCountyOf, "513328"},
    {"贵州", "花溪", "贵阳", Kind::kCountyOf, "520111"},
    {"贵州", "观山湖", "贵阳", Kind::kCountyOf, "520115"},
    {"贵州", "水城", "六盘水", Kind::kCountyOf, "520204"},
    {"贵州", "汇川", "遵义", Kind::kCountyOf, "520303"},
    {"云南", "盘龙", "昆明", Kind::kCountyOf, "530103"},
    {"云南", "沾益", "曲靖", Kind::kCountyOf, "530303"},
    {"云南", "红塔", "玉溪", Kind::kCountyOf, "530402"},
    {"云南", "思茅", "普洱", Kind::kCountyOf, "530802"},
    {"云南", "宁洱", "普洱", Kind::kCountyOf, "530821"},
    {"云南", "景谷", "普洱", Kind::kCountyOf, "530824"},
    {"云南", "镇沅", "普洱", Kind::kCountyOf, "530825"},
    {"云南", "江城", "普洱", Kind::kCountyOf, "530826"},
    {"云南", "孟连", "普洱", Kind::kCountyOf, "530827"},
    {"云南", "澜沧", "普洱", Kind::kCountyOf, "530828"},
    {"云南", "西盟", "普洱", Kind::kCountyOf, "530829"},
    {"西藏", "尼木", "拉萨", Kind::kCountyOf, "540123"},
    {"西藏", "尼玛", "那曲", Kind::kCountyOf, "540629"},
    {"西藏", "双湖", "那曲", Kind::kCountyOf, "540630"},
    {"甘肃", "七里河", "兰州", Kind::kCountyOf, "620103"},
    {"甘肃", "安宁", "兰州", Kind::kCountyOf, "620105"},
    {"甘肃", "秦州", "天水", Kind::kCountyOf, "620502"},
    {"甘肃", "麦积", "天水", Kind::kCountyOf, "620503"},
    {"甘肃", "临夏县", "临夏", Kind::kCountyOf, "622921"},
    {"青海", "城东", "西宁", Kind::kCountyOf, "630102"},
    {"青海", "城中", "西宁", Kind::kCountyOf, "630103"},
    {"青海", "城西", "西宁", Kind::kCountyOf, "630104"},
    {"青海", "共和", "海南", Kind::kCountyOf, "632521"},
    {"青海", "贵南", "海南", Kind::kCountyOf, "632525"},
    {"青海", "玛沁", "果洛", Kind::kCountyOf, "632621"},
    {"青海", "茫崖", "海西", Kind::kCountyOf, "632803"},
    {"宁夏", "红寺堡", "吴忠", Kind::kCountyOf, "640303"},
    {"新疆", "达坂城", "乌鲁木齐", Kind::kCountyOf, "650107"},
    {"新疆", "米东", "乌鲁木齐", Kind::kCountyOf, "650109"},
    {"新疆", "独山子", "克拉玛依", Kind::kCountyOf, "650202"},
    {"新疆", "伊州", "哈密", Kind::kCountyOf, "650502"},
    {"新疆", "巴里坤", "哈密", Kind::kCountyOf, "650521"},
    {"新疆", "阿拉山口", "博尔塔拉", Kind::kCountyOf, "652702"},
    {"新疆", "英吉沙", "喀什", Kind::kCountyOf, "653123"},
    {"新疆", "塔什库尔干", "喀什", Kind::kCountyOf, "653131"},
    {"新疆", "霍尔果斯", "伊犁", Kind::kCountyOf, "654004"},
    // clang-format on
});

constexpr std::array<std::string_view, 4> kMunicipalities = {"北京", "上海", "天津", "重庆"};

}  // namespace

std::span<const PlaceName> PlaceNames() { return kPlaceNames; }

std::vector<std::string> OtherNamesOf(std::string_view province, std::string_view city) {
  std::vector<std::string> names;
  for (const PlaceName& row : kPlaceNames) {
    if (row.province != province) continue;
    if (row.name == city) {
      std::string name(row.region_name);
      if (row.kind == Kind::kCountyOf) name += row.name;
      names.push_back(std::move(name));
    }
    if (row.kind == Kind::kFormerName && row.region_name == city) {
      names.emplace_back(row.name);
    }
  }
  return names;
}

std::string_view TodaysName(std::string_view province, std::string_view city) {
  for (const PlaceName& row : kPlaceNames) {
    if (row.kind == Kind::kFormerName && row.province == province && row.name == city) {
      return row.region_name;
    }
  }
  return city;
}

bool IsMunicipality(std::string_view province) {
  return std::find(kMunicipalities.begin(), kMunicipalities.end(), province) !=
         kMunicipalities.end();
}

}  // namespace guishudi
