// Reading skill files: the shipped skills (data folder `builtin` of this
// area), the user's skills (the data directory's `skills` folder), and the
// validation of one file with its German messages.
//
// A broken shipped file makes load_all fail as a whole; a broken user file
// only shows up in load_user's error list. A user skill never replaces a
// shipped one of the same id.
//
// Thread-safety: pure functions over the file system and the profile
// registry.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/skills/skill.h"

namespace kestravane::skills {

// A skill or guide file that breaks a rule; the message says which.
class SkillFileError : public core::UserError {
 public:
  using core::UserError::UserError;
};

std::filesystem::path SKILLS_DIR();       // shipped skills
std::filesystem::path GUIDES_DIR();       // shipped guides
std::filesystem::path USER_SKILLS_DIR();  // the data directory's `skills` folder

// The profile names a skill may list: the shipped profiles for a shipped
// skill, every profile of the registry for a user skill.
std::set<std::string> valid_profiles(bool user);

// Parses one skill file; `default_id` is the file's stem (or "neu" for an
// upload without a path). Throws SkillFileError.
Skill parse(std::string_view text, const std::string& default_id, bool user = true);

// The ".md" files of a folder, sorted by name; none when it does not exist.
std::vector<std::filesystem::path> markdown_files(const std::filesystem::path& folder);

struct UserSkills {
  std::vector<Skill> skills;
  std::vector<std::string> errors;  // "<file name>: <message>"
};
UserSkills load_user();

// The shipped skills and the user skills with ids of their own, sorted by
// label without regard to case (file order among equal labels).
std::vector<Skill> load_all();

}  // namespace kestravane::skills
