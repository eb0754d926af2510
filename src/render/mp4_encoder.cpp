// H.264 through libavcodec into an MP4 container through libavformat.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "movie_encoder.h"
#include "work_queue.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return text;
}

class Mp4Encoder : public MovieEncoder {
public:
    ~Mp4Encoder() override { Release(); }

    bool Open(const std::string& path, int w, int h, int fps, std::string& error) {
        // H.264 in 4:2:0 takes even sizes only: an odd size is padded by one row or
        // column repeating the last, never cropped (no part of the picture is lost).
        picture_width = w;
        picture_height = h;
        width = (w + 1) & ~1;
        height = (h + 1) & ~1;
        if (w < 2 || h < 2) {
            error = "the picture is too small for a movie";
            return false;
        }
        int rc = avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str());
        if (rc < 0 || !format) return Fail("MP4 is not available (" + AvError(rc) + ")", error);
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!codec) return Fail("no H.264 encoder is installed", error);
        stream = avformat_new_stream(format, nullptr);
        encoder = avcodec_alloc_context3(codec);
        if (!stream || !encoder) return Fail("not enough memory", error);
        encoder->width = width;
        encoder->height = height;
        encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        encoder->time_base = AVRational{1, fps};
        encoder->framerate = AVRational{fps, 1};
        encoder->gop_size = 2 * fps;
        // Flat colour areas and sharp edges: a constant quality that keeps the labels
        // legible, at a speed that keeps up with drawing.
        av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
        av_opt_set(encoder->priv_data, "crf", "20", 0);
        // The encoder's own threads (as many as suit the machine): one would fall behind
        // the drawing.
        encoder->thread_count = 2;
        if (format->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        rc = avcodec_open2(encoder, codec, nullptr);
        if (rc < 0) return Fail("the H.264 encoder cannot start (" + AvError(rc) + ")", error);
        rc = avcodec_parameters_from_context(stream->codecpar, encoder);
        if (rc < 0) return Fail(AvError(rc), error);
        stream->time_base = encoder->time_base;
        rc = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (rc < 0) return Fail(AvError(rc), error);
        opened_file = true;
        rc = avformat_write_header(format, nullptr);
        if (rc < 0) return Fail(AvError(rc), error);
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        if (!frame || !packet) return Fail("not enough memory", error);
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = width;
        frame->height = height;
        rc = av_frame_get_buffer(frame, 0);
        if (rc < 0) return Fail(AvError(rc), error);
        return true;
    }

    // The colour conversion is the part of a frame that stands alone.
    unsigned Concurrency() const override { return WorkerThreads(2); }

    // The frame's planes in YUV 4:2:0, one after another: Y at the movie's size, then U
    // and V at half of it each way.
    bool Prepare(const PixelRows& rows, std::vector<std::uint8_t>& prepared, std::string& error) override {
        if (rows.Empty() || rows.width < picture_width || rows.height < picture_height)
            return Fail("a frame is smaller than the movie", error);
        std::unique_ptr<Converter> converter = TakeConverter(rows.channels);
        if (!converter->scaler) return Fail("the colour conversion cannot start", error);
        const std::uint8_t* source[1] = {rows.top};
        int stride[1] = {static_cast<int>(rows.stride)};
        if (rows.width < width || rows.height < height) {
            Pad(rows, converter->padded);
            source[0] = converter->padded.data();
            stride[0] = rows.channels * width;
        }
        const int chroma_width = width / 2, chroma_height = height / 2;
        const std::size_t luma = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        const std::size_t chroma = static_cast<std::size_t>(chroma_width) * static_cast<std::size_t>(chroma_height);
        prepared.resize(luma + 2 * chroma);
        std::uint8_t* planes[3] = {prepared.data(), prepared.data() + luma, prepared.data() + luma + chroma};
        int strides[3] = {width, chroma_width, chroma_width};
        sws_scale(converter->scaler, source, stride, 0, height, planes, strides);
        GiveBack(std::move(converter));
        return true;
    }

    bool Add(std::vector<std::uint8_t>& prepared, std::string& error) override {
        const std::size_t luma = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        const std::size_t chroma = static_cast<std::size_t>(width / 2) * static_cast<std::size_t>(height / 2);
        if (prepared.size() != luma + 2 * chroma) return Fail("a frame was not prepared", error);
        int rc = av_frame_make_writable(frame);
        if (rc < 0) return Fail(AvError(rc), error);
        av_image_copy_plane(frame->data[0], frame->linesize[0], prepared.data(), width, width, height);
        av_image_copy_plane(frame->data[1], frame->linesize[1], prepared.data() + luma, width / 2, width / 2, height / 2);
        av_image_copy_plane(frame->data[2], frame->linesize[2], prepared.data() + luma + chroma, width / 2, width / 2,
                            height / 2);
        frame->pts = next_pts++;
        rc = avcodec_send_frame(encoder, frame);
        if (rc < 0) return Fail(AvError(rc), error);
        return Drain(error);
    }

    // The frame in `padded` at the movie's even size, top row first, its last column and
    // row repeated.
    void Pad(const PixelRows& rows, std::vector<std::uint8_t>& padded) const {
        const std::size_t bytes = static_cast<std::size_t>(rows.channels);
        padded.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytes);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = rows.Row(std::min(y, picture_height - 1));
            std::uint8_t* out = padded.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * bytes;
            for (int x = 0; x < width; ++x)
                std::memcpy(out + bytes * static_cast<std::size_t>(x), row + bytes * static_cast<std::size_t>(std::min(x, picture_width - 1)), bytes);
        }
    }

    bool Close(std::string& error) override {
        if (!encoder || !format) return false;
        // A null frame tells the encoder that no more will come, so Drain then receives the
        // packets it had held back.
        int rc = avcodec_send_frame(encoder, nullptr);
        if (rc < 0) return Fail(AvError(rc), error);
        if (!Drain(error)) return false;
        rc = av_write_trailer(format);
        if (rc < 0) return Fail(AvError(rc), error);
        rc = avio_closep(&format->pb);
        // Cleared before the result is checked: avio_closep has let go of the file even when it
        // reports an error, and Release must not close it again.
        opened_file = false;
        if (rc < 0) return Fail(AvError(rc), error);
        return true;
    }

private:
    bool Drain(std::string& error) {
        for (;;) {
            int rc = avcodec_receive_packet(encoder, packet);
            // Both are normal ends: EAGAIN means the encoder wants another frame first, EOF that
            // it has been flushed.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return Fail(AvError(rc), error);
            // Every frame lasts one tick; without it the last frame has no duration and
            // players drop it.
            if (packet->duration == 0) packet->duration = 1;
            // For example, from 1/30 to a stream time base of 1/15360, one tick becomes 512.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This takes over the packet's data and leaves the packet blank, so it can be received
            // into again without an unref.
            rc = av_interleaved_write_frame(format, packet);
            if (rc < 0) return Fail(AvError(rc), error);
        }
    }

    bool Fail(const std::string& why, std::string& error) {
        error = why;
        return false;
    }

    // A colour conversion of frames of RGB (3) or RGBA (4) bytes a pixel, and its padding:
    // one for each thread converting at once.
    struct Converter {
        int channels = 3;
        SwsContext* scaler = nullptr;
        std::vector<std::uint8_t> padded;
        ~Converter() {
            if (scaler) sws_freeContext(scaler);
        }
    };
    std::unique_ptr<Converter> TakeConverter(int channels) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (auto it = converters.begin(); it != converters.end(); ++it)
                if ((*it)->channels == channels) {
                    std::unique_ptr<Converter> c = std::move(*it);
                    converters.erase(it);
                    return c;
                }
        }
        auto c = std::make_unique<Converter>();
        c->channels = channels;
        // The alpha of an RGBA frame is not part of the picture.
        c->scaler = sws_getContext(width, height, channels == 4 ? AV_PIX_FMT_RGB0 : AV_PIX_FMT_RGB24, width, height,
                                   AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
        return c;
    }
    void GiveBack(std::unique_ptr<Converter> c) {
        std::lock_guard<std::mutex> lock(mutex);
        converters.push_back(std::move(c));
    }

    void Release() {
        converters.clear();
        if (packet) av_packet_free(&packet);
        if (frame) av_frame_free(&frame);
        if (encoder) avcodec_free_context(&encoder);
        if (format) {
            if (opened_file) avio_closep(&format->pb);
            avformat_free_context(format);
        }
        format = nullptr;
    }

    int width = 0, height = 0;                  // the movie's (even)
    int picture_width = 0, picture_height = 0;  // the pictures'
    std::int64_t next_pts = 0;
    bool opened_file = false;
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* encoder = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::mutex mutex;
    std::vector<std::unique_ptr<Converter>> converters;  // not in use
};
}  // namespace

std::unique_ptr<MovieEncoder> OpenMp4(const std::string& path, int width, int height, int fps, std::string& error) {
    // The library's own messages would interleave with the tool's progress.
    av_log_set_level(AV_LOG_ERROR);
    auto encoder = std::make_unique<Mp4Encoder>();
    // On failure the encoder is destroyed on return, which closes and frees what Open had made.
    if (!encoder->Open(path, width, height, fps, error)) return nullptr;
    return encoder;
}
