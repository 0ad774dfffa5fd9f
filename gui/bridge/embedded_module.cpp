// Loading the GUI module carried in the executable; see embedded_module.h.
#include "gui/bridge/embedded_module.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Closes its descriptor however the loading ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

bool read_at(int fd, void* to, size_t size, off_t at) {
    return pread(fd, to, size, at) == static_cast<ssize_t>(size);
}

// Where the module's section lies in the open ELF file (a bound program's
// text and trailer come after all of it); false when there is none.
bool find_section(int fd, off_t file_size, off_t& offset, size_t& size) {
    ElfW(Ehdr) header;
    if (!read_at(fd, &header, sizeof header, 0) || memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shstrndx >= header.e_shnum) {
        return false;
    }
    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    if (!read_at(fd, sections.data(), sections.size() * sizeof(ElfW(Shdr)), static_cast<off_t>(header.e_shoff)))
        return false;
    const ElfW(Shdr)& names = sections[header.e_shstrndx];
    if (names.sh_offset + names.sh_size > static_cast<size_t>(file_size)) return false;
    std::vector<char> text(names.sh_size + 1, '\0');
    if (!read_at(fd, text.data(), names.sh_size, static_cast<off_t>(names.sh_offset))) return false;
    for (const ElfW(Shdr)& s : sections) {
        if (s.sh_name >= names.sh_size || strcmp(&text[s.sh_name], EMBEDDED_MODULE_SECTION) != 0) continue;
        if ((s.sh_flags & SHF_ALLOC) || s.sh_size == 0 || s.sh_offset + s.sh_size > static_cast<size_t>(file_size))
            return false;
        offset = static_cast<off_t>(s.sh_offset);
        size = s.sh_size;
        return true;
    }
    return false;
}


bool copy(int from, off_t at, size_t size, int to) {
    while (size > 0) {
        ssize_t n = sendfile(to, from, &at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool only_owner_can_change(const struct stat& st) {
    return (st.st_uid == 0 || st.st_uid == geteuid()) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

void* open_embedded_module(std::string& failure) {
    failure.clear();
    Descriptor self {open("/proc/self/exe", O_RDONLY | O_CLOEXEC)};
    struct stat st {};
    off_t offset = 0;
    size_t size = 0;
    if (self.fd < 0 || fstat(self.fd, &st) != 0 || !find_section(self.fd, st.st_size, offset, size)) return nullptr;
    // The rule for modules on disk, for the file alone: its directory does
    // not matter, as the file is read through the process's own link to the
    // very file it runs, which no rename can swap.
    if (!only_owner_can_change(st)) {
        failure = "the executable's own copy is not used, as other users can change the executable";
        return nullptr;
    }
    // Sealed: not even this process can change the bytes once they are in.
    Descriptor image {memfd_create("libjovgui.so", MFD_CLOEXEC | MFD_ALLOW_SEALING)};
    if (image.fd < 0 || !copy(self.fd, offset, size, image.fd) ||
        fcntl(image.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        failure = std::string("can't copy the executable's own copy into memory: ") + strerror(errno);
        return nullptr;
    }
    std::string path = "/proc/self/fd/" + std::to_string(image.fd);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        failure = why ? why : path;
    }
    return handle;
}
