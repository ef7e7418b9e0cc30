#pragma once
// The whole-file scrambler: the library's own data and text files go into a 24-byte "NCR" container with a
// scrambled body; NIF model files and DDS and TGA images have their first bytes disturbed in place. Everything is
// static; nothing is logged.

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace NLibCs {

class NEncrypt {
  public:
    enum class enc_type : std::int32_t {
        ENC_NONE = 0,
        ENC_DEFAULT = 1,
        ENC_NIF = 2,
        ENC_DDS = 3,
        ENC_TGA = 4,
        ENC_END = 5
    };
    enum class PT : std::int32_t { PT_ENC = 0, PT_DEC = 1, PT_AUTO = 2 };
    enum class process_type : std::int32_t { process_enc_type = 0, process_dec_type = 1 };

    using Bytes = std::vector<std::uint8_t>;
    // Buffers are shared: an image kind's result is its source buffer itself.
    using Buffer = std::shared_ptr<Bytes>;

    // The argument record handed to every kind.
    struct enc_args {
        enc_args(enc_type type, Buffer source, std::uint32_t sourceSize, Buffer output, bool outRef);

        enc_type type;
        Buffer pSrcBuf;
        std::uint32_t nSrcSize;
        std::uint8_t key = 0;
        std::uint32_t uiSrcFileSize = 0;
        Buffer pOutBuf;
        Buffer pEndBuf;
        std::uint32_t nOutSize = 0;
        std::uint32_t nEndsize = 0;
        bool bOutRefPtr;
    };

    // The container header.
    class Header {
      public:
        static constexpr std::uint32_t SIZE = 24;

        Header() = default;
        // Fills `h` for a body of `lFileSize` bytes scrambled with `key` and gives its 24-byte form.
        static Bytes Init(Header& h, std::uint32_t lFileSize, std::uint8_t key);

        std::array<std::uint8_t, 4> id{};
        std::uint16_t version = 0;
        std::uint16_t encodeType = 0;
        std::int32_t iDataSize = 0;
        std::uint8_t key = 0;
        std::uint8_t checkSum = 0;
        std::array<std::uint8_t, 10> reserved{};
    };

    struct __const_enc_info {
        bool is_dec_recreate;
        std::int32_t mark_position;
        std::int32_t enc_size;
        const char* header_string;
    };
    // One entry per kind, indexed by enc_type; only header_string is read.
    static const std::array<__const_enc_info, 5> const_enc_info;

    // The scrambler of one kind.
    class Crypto {
      public:
        virtual ~Crypto() = default;
        // Does the source already carry this kind's scrambled form.
        virtual bool IsForwarded(const enc_args& args);
        // Scramble and unscramble; Encrypt and Decrypt check sizes and forms before calling them.
        virtual void Forward(enc_args& args, char16_t key) = 0;
        virtual void Backward(enc_args& args, char16_t key) = 0;
        // May this source be scrambled without losing any of its bytes.
        virtual bool Verify_File_Format(std::span<const std::uint8_t> source);
        // The fewest source bytes each direction needs.
        virtual std::uint32_t MinimumForwardSize() const { return 0; }
        virtual std::uint32_t MinimumBackwardSize() const { return 0; }

        // A fresh scrambler of the kind; none for ENC_NONE, ENC_END and other values.
        static std::unique_ptr<Crypto> Create(enc_type type);

      protected:
        explicit Crypto(enc_type type) : m_type(type) {}
        enc_type m_type;
    };

    class _Default : public Crypto {
      public:
        static constexpr std::uint32_t HEADER_SIZE = 24;
        _Default() : Crypto(enc_type::ENC_DEFAULT) {}
        bool IsForwarded(const enc_args& args) override;
        void Forward(enc_args& args, char16_t key) override;
        void Backward(enc_args& args, char16_t key) override;
        std::uint32_t MinimumBackwardSize() const override { return HEADER_SIZE; }

        // Scrambles `size` bytes of `pSrc` into `pDest` from offset 24.
        static void Type3_Forward(const Bytes& pSrc, Bytes& pDest, std::uint32_t size, std::uint8_t key);
        // Unscrambles the first `size` bytes of `pSrc` in place.
        static void Type3_Backward(Bytes& pSrc, std::uint32_t size, std::uint8_t key);
        // The key byte for a caller key (a random one for the random-key sentinel).
        static std::uint8_t SelectKey(char16_t key);
    };

    class _NIF : public Crypto {
      public:
        _NIF() : Crypto(enc_type::ENC_NIF) {}
        void Forward(enc_args& args, char16_t key) override;
        void Backward(enc_args& args, char16_t key) override;
        bool Verify_File_Format(std::span<const std::uint8_t> source) override;
        std::uint32_t MinimumForwardSize() const override { return 65; }
        std::uint32_t MinimumBackwardSize() const override { return 65; }
    };

    class _DDS : public Crypto {
      public:
        _DDS() : Crypto(enc_type::ENC_DDS) {}
        void Forward(enc_args& args, char16_t key) override;
        void Backward(enc_args& args, char16_t key) override;
        bool Verify_File_Format(std::span<const std::uint8_t> source) override;
        std::uint32_t MinimumForwardSize() const override { return 32; }
        std::uint32_t MinimumBackwardSize() const override { return 32; }
    };

    class _TGA : public Crypto {
      public:
        static constexpr std::uint32_t TGA_HEADER_SIZE = 18;
        // The TGA header's fields in file order (the transformation works on the raw bytes).
        struct _tga_header {
            std::uint8_t m_ucIDLength;
            std::uint8_t m_ucCoMapType;
            std::uint8_t m_ucImgType;
            std::uint16_t m_usMinPalIndex;
            std::uint16_t m_usPalLength;
            std::uint8_t m_ucCoSize;
            std::uint16_t m_usXOrigin;
            std::uint16_t m_usYOrigin;
            std::uint16_t m_usWidth;
            std::uint16_t m_usHeight;
            std::uint8_t m_ucPixelSize;
            std::uint8_t m_ucAttBits;
        };

        _TGA() : Crypto(enc_type::ENC_TGA) {}
        bool IsForwarded(const enc_args& args) override;
        void Forward(enc_args& args, char16_t key) override;
        void Backward(enc_args& args, char16_t key) override;
        bool Verify_File_Format(std::span<const std::uint8_t> source) override;
        std::uint32_t MinimumForwardSize() const override { return TGA_HEADER_SIZE; }
        std::uint32_t MinimumBackwardSize() const override { return TGA_HEADER_SIZE; }
    };

    // The first kind, in the order ENC_DEFAULT, ENC_NIF, ENC_DDS, ENC_TGA, whose scrambled form the file, stream
    // or buffer carries; ENC_NONE for none (and for a missing file or a stream that cannot seek).
    static enc_type IsForwarded(const std::string& filename);
    static enc_type IsForwarded(std::istream& stream);
    static enc_type IsForwarded(const Bytes& pBuffer, std::uint32_t nBufSize);
    // Whether it carries the form of one kind. A stream is left at position 0 when it can seek; a file or stream
    // is checked without its size (a container's data size is not compared), a buffer with it.
    static bool IsForwarded(const std::string& filename, enc_type eType);
    static bool IsForwarded(std::istream& stream, enc_type eType);
    static bool __isforwarded(std::istream& stream, enc_type eType);
    static bool IsForwarded(const Bytes& pBuffer, std::uint32_t nBufSize, enc_type eType);

    // Scrambles the source into pOutBuf; false for a kind without scrambler, a source already in the kind's form,
    // a source the kind cannot take back losslessly, or sizes that do not fit the buffer.
    static bool Encrypt(enc_args& args, char16_t key);
    // Unscrambles the source into pOutBuf; false for a kind without scrambler or a source not in its form.
    static bool Decrypt(enc_args& args, char16_t key);

    // Scrambles or unscrambles a file by the kind its extension names (".ntx" and ".ndt" the container, ".nif",
    // ".dds", ".tga" the image kinds, exact case; any other the container). PT_DEC unscrambles a file in that
    // kind's form, PT_ENC scrambles one that is not (true without writing when it already is), PT_AUTO does
    // whichever applies.
    static bool ProcessFile(const std::string& filename, char16_t key, PT pt);
    // Rewrites the file in place through a temporary file and keeps its last-write time; false (file untouched)
    // when the kind refuses it or the rewrite fails. Raises DataFile::ReadError when the file cannot be read.
    // `newfilename` is accepted and not used.
    static bool Enc_Dec_File(const std::string& filename, enc_type eType, process_type _process_type, char16_t key,
                             const std::string& newfilename);
    static bool EncryptFile(const std::string& filename, enc_type eType, char16_t key, const std::string& newfilename);
    static bool DecryptFile(const std::string& filename, enc_type eType, char16_t key, const std::string& newfilename);
    // Whether the file is a container that unscrambles; raises DataFile::ReadError when it cannot be read.
    static bool CheckCrypt(const std::string& filename);
    // The file's length, 0 when it does not exist.
    static std::uint32_t GetFileSize(const std::string& filename);
    static bool IsExistFile(const std::string& filename);
    static void Swap(std::uint32_t& a, std::uint32_t& b);
};

}  // namespace NLibCs
