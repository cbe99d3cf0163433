<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi_VN">
<context>
    <name>QObject</name>
    <message><source>home.alert-del-viewmode-action</source><translation>Đã hiểu</translation></message>
    <message><source>home.alert-del-viewmode-des</source><translation>Bạn không thể xóa do cần có tối thiểu 01 chế độ xem tùy chỉnh.</translation></message>
    <message><source>home.alert-del-viewmode-title</source><translation>Không thể xóa</translation></message>
    <message><source>home.cam-lost-connect-action</source><translation>Thử lại</translation></message>
    <message><source>home.cam-lost-connect-des</source><translation>Đã xảy ra lỗi kết nối, vui lòng &lt;br/&gt;kiểm tra lại đường truyền.</translation></message>
    <message><source>home.cam-lost-connect-title</source><translation>Kết nối gián đoạn</translation></message>
    <message><source>home.cam-maxccu-action</source><translation>Làm mới</translation></message>
    <message><source>home.cam-maxccu-des</source><translation>Đã vượt số lượng người xem &lt;br/&gt;đồng thời trên camera.</translation></message>
    <message><source>home.cam-maxccu-title</source><translation>Vượt số người xem đồng thời</translation></message>
    <message><source>home.cam-no-package-action</source><translation>Làm mới</translation></message>
    <message><source>home.cam-no-package-des</source><translation>Vui lòng nâng cấp gói để &lt;br/&gt;sử dụng tính năng.</translation></message>
    <message><source>home.cam-no-package-title</source><translation>Tạm ngừng quan sát</translation></message>
    <message><source>home.cam-offline-action</source><translation>Làm mới</translation></message>
    <message><source>home.cam-offline-des</source><translation>Hãy chắc chắn rằng camera được bật và &lt;br/&gt;kết nối với Internet.</translation></message>
    <message><source>home.cam-offline-title</source><translation>Camera đang ngoại tuyến</translation></message>
    <message><source>home.cam-unpaid-action</source><translation>Làm mới</translation></message>
    <message><source>home.cam-unpaid-des</source><translation>Vui lòng thanh toán để &lt;br/&gt;tiếp tục sử dụng.</translation></message>
    <message><source>home.cam-unpaid-title</source><translation>Tạm ngừng quan sát</translation></message>
    <message><source>home.capture</source><translation>Chụp lại</translation></message>
    <message><source>home.cfm-del-viewmode-action-no</source><translation>Hủy</translation></message>
    <message><source>home.cfm-del-viewmode-action-yes</source><translation>Xác nhận</translation></message>
    <message><source>home.cfm-del-viewmode-des</source><translation>Bạn đang thực hiện xóa chế độ xem "%1" khỏi danh sách hiện tại. Bấm "Xác nhận" để hoàn thành xóa chế độ xem.</translation></message>
    <message><source>home.cfm-del-viewmode-title</source><translation>Xóa chế độ xem</translation></message>
    <message><source>home.cfm-rename-viewmode-action-no</source><translation>Bỏ qua</translation></message>
    <message><source>home.cfm-rename-viewmode-action-yes</source><translation>Thử lại</translation></message>
    <message><source>home.cfm-rename-viewmode-des</source><translation>Tên chế độ xem tùy chỉnh có thể dài tối đa 30 ký tự, có thể bao gồm các ký tự a-z, A-Z, 0-9, khoảng trắng và Tiếng Việt có dấu.</translation></message>
    <message><source>home.cfm-rename-viewmode-title</source><translation>Tên không hợp lệ</translation></message>
    <message><source>home.cusbar-lst-camera</source><translation>Danh sách camera</translation></message>
    <message><source>home.cusbar-lst-viewmode</source><translation>Chế độ xem tùy chỉnh</translation></message>
    <message><source>home.cusbar-refesh</source><translation>Làm mới</translation></message>
    <message><source>home.cusbar-title</source><translation>Thiết lập</translation></message>
    <message><source>home.fullrecord</source><translation>Ghi hình 24/7</translation></message>
    <message><source>home.grid-header</source><translation>Quan sát</translation></message>
    <message><source>home.noti-capture-des</source><translation>Khoảnh khắc bạn vừa chụp đã được lưu lại trên thiết bị này.</translation></message>
    <message><source>home.noti-capture-fail-des</source><translation>Khoảnh khắc bạn vừa chụp chưa được lưu lại. Vui lòng thử lại sau.</translation></message>
    <message><source>home.noti-capture-fail-title</source><translation>Khoảnh khắc chưa được lưu</translation></message>
    <message><source>home.noti-capture-title</source><translation>Khoảnh khắc đã được chụp lại</translation></message>
    <message><source>home.noti-del-viewmode-fail-des</source><translation>Chế độ xem "%1" chưa được xóa. Vui lòng thử lại sau.</translation></message>
    <message><source>home.noti-save-des</source><translation>Các thay đổi trên "%1" đã được lưu thành công.</translation></message>
    <message><source>home.noti-save-title</source><translation>Lưu thay đổi thành công</translation></message>
    <message><source>home.save</source><translation>Lưu</translation></message>
    <message><source>home.viewmode-init-name</source><translation>Tùy chỉnh</translation></message>
    <message><source>user.btn_back-to-login</source><translation>Quay lại đăng nhập</translation></message>
    <message><source>user.btn_comfirm</source><translation>Xác nhận</translation></message>
    <message><source>user.btn_continue</source><translation>Tiếp tục</translation></message>
    <message><source>user.btn_forgot-password</source><translation>Quên mật khẩu?</translation></message>
    <message><source>user.btn_login</source><translation>Đăng nhập</translation></message>
    <message><source>user.btn_resend-otp</source><translation>Gửi lại mã</translation></message>
    <message><source>user.btn_resend-otp-countdown</source><translation>Yêu cầu gửi lại mã trong %1 giây</translation></message>
    <message><source>user.btn_save-password</source><translation>Lưu mật khẩu</translation></message>
    <message><source>user.btn_skip</source><translation>Bỏ qua</translation></message>
    <message><source>user.cnt_err-change-password</source><translation>Thao tác đổi mật khẩu của bạn chưa được hoàn thành.</translation></message>
    <message><source>user.hnt_comfirm-password</source><translation>Xác nhận mật khẩu mới</translation></message>
    <message><source>user.hnt_new-password</source><translation>Mật khẩu mới</translation></message>
    <message><source>user.hnt_password-confirm</source><translation>Nhập lại mật khẩu mới</translation></message>
    <message><source>user.hnt_password-new</source><translation>Nhập mật khẩu mới</translation></message>
    <message><source>user.hnt_your-password</source><translation>Nhập mật khẩu hiện tại</translation></message>
    <message><source>user.lbl_change-password</source><translation>Thay đổi mật khẩu</translation></message>
    <message><source>user.lbl_click-here-to-download</source><translation>%1Nhấn vào đây%2 để tải xuống phiên bản mới.</translation></message>
    <message><source>user.lbl_enterprise-version</source><translation>Phiên bản doanh nghiệp</translation></message>
    <message><source>user.lbl_err-change-password</source><translation>Đổi mật khẩu không thành công</translation></message>
    <message><source>user.lbl_err-not-condition</source><translation>Mật khẩu không thỏa điều kiện.</translation></message>
    <message><source>user.lbl_err-not-same</source><translation>Mật khẩu không khớp.</translation></message>
    <message><source>user.lbl_err-six-lettters</source><translation>Mật khẩu phải chứa ít nhất 6 ký tự.</translation></message>
    <message><source>user.lbl_keep-login</source><translation>Giữ trạng thái đăng nhập</translation></message>
    <message><source>user.lbl_or</source><translation>hoặc</translation></message>
    <message><source>user.lbl_password-confirm</source><translation>Xác nhận mật khẩu mới</translation></message>
    <message><source>user.lbl_password-current</source><translation>Mật khẩu hiện tại</translation></message>
    <message><source>user.lbl_password-description</source><translation>Mật khẩu dài từ 6 đến 30 ký tự, có thể gồm chữ cái, chữ số và ký tự đặc biệt, có ít nhất 2 ký tự khác nhau.\nKhông dùng hình ảnh emoji trong mật khẩu.</translation></message>
    <message><source>user.lbl_password-new</source><translation>Mật khẩu mới</translation></message>
    <message><source>user.lbl_password-update</source><translation>Cập nhật</translation></message>
    <message><source>user.lbl_phone-otp</source><translation>Mã xác thực đã được gửi tới số điện thoại %1</translation></message>
    <message><source>user.lbl_sub-change-password</source><translation>Tạo mật khẩu mới cho tài khoản của bạn.</translation></message>
    <message><source>user.lbl_sub-reset-password</source><translation>Nhập số điện thoại của bạn để lấy lại mật khẩu.</translation></message>
    <message><source>user.lbl_suc-same</source><translation>Mật khẩu khớp.</translation></message>
    <message><source>user.lbl_update-version</source><translation>Phiên bản %1 đã sẵn sàng để tải\nxuống.</translation></message>
    <message><source>user.lbl_update-version-ready</source><translation>Đã có bản cập nhật</translation></message>
    <message><source>user.lbl_using-KLV-account</source><translation>Sử dụng tài khoản eKLV của bạn</translation></message>
    <message><source>user.mse_format</source><translation>Mật khẩu có độ dài từ 6 đến 30 ký tự, không chứa hình ảnh emoji, và có ít nhất 2 ký tự khác nhau.</translation></message>
    <message><source>user.mse_password-not-same</source><translation>Mật khẩu không khớp. Vui lòng thử lại.</translation></message>
    <message><source>user.ttl_change-password</source><translation>Đổi mật khẩu</translation></message>
    <message><source>user.ttl_input-otp</source><translation>Nhập mã xác thực</translation></message>
    <message><source>user.ttl_login</source><translation>Đăng nhập</translation></message>
    <message><source>user.ttl_reset-password</source><translation>Khôi phục mật khẩu</translation></message>
    <message><source>fullrecord.dlg_anr_download_close</source><translation>Đóng</translation></message>
    <message><source>fullrecord.dlg_anr_download_content</source><translation>Đây là dữ liệu được tự động lưu trữ dự phòng trong thời gian xảy ra mất kết nối\nmạng. Dữ liệu này không được lưu trữ trên hệ thống và chỉ tồn tại tối đa 24 giờ.</translation></message>
    <message><source>fullrecord.dlg_anr_download_ok</source><translation>Tải xuống</translation></message>
    <message><source>fullrecord.dlg_anr_download_title</source><translation>Dữ liệu dự phòng</translation></message>
    <message><source>fullrecord.dlg_download_cam_off</source><translation>Không thể kết nối tới camera. Bạn không thể xem hoặc tải xuống video này.</translation></message>
    <message><source>fullrecord.dlg_download_restrict_ok</source><translation>Đã hiểu</translation></message>
    <message><source>fullrecord.download_failed</source><translation>Tải xuống thất bại. Vui lòng </translation></message>
    <message><source>fullrecord.download_inprogress</source><translation>Vui lòng không tắt ứng dụng để quá trình tải xuống không bị gián đoạn.</translation></message>
    <message><source>fullrecord.download_noti_content</source><translation>Video chưa được tải xuống.</translation></message>
    <message><source>fullrecord.download_noti_title</source><translation>Đã hủy tải xuống</translation></message>
    <message><source>fullrecord.download_open</source><translation>Mở thư mục.</translation></message>
    <message><source>fullrecord.download_retry</source><translation>Thử lại.</translation></message>
    <message><source>fullrecord.download_successed</source><translation>Tải xuống thành công.</translation></message>
    <message><source>fullrecord.err_connection</source><translation>Kết nối không ổn định.\nNhấn Thử lại để làm mới.</translation></message>
    <message><source>fullrecord.err_nodata</source><translation>Dữ liệu lưu trữ ghi hình 24/7 của\n bạn sẽ được hiển thị tại đây.</translation></message>
    <message><source>fullrecord.err_retry</source><translation>Thử lại</translation></message>
    <message><source>fullrecord.err_retry_cam_off_content</source><translation>Không thể phát video này trong khi camera \nđang ngoại tuyến.</translation></message>
    <message><source>fullrecord.err_retry_cam_off_title</source><translation>Camera đang ngoại tuyến</translation></message>
    <message><source>moments.btn_collapse</source><translation>Thu gọn</translation></message>
    <message><source>moments.btn_go-to-current-date</source><translation>Đi đến hôm nay</translation></message>
    <message><source>moments.btn_reset-filter</source><translation>Đặt lại</translation></message>
    <message><source>moments.btn_retry</source><translation>Thử lại</translation></message>
    <message><source>moments.btn_view-all</source><translation>Xem tất cả</translation></message>
    <message><source>moments.lbl_auto</source><translation>Tự động</translation></message>
    <message><source>moments.lbl_camera-name</source><translation>Tên camera:</translation></message>
    <message><source>moments.lbl_camera-time</source><translation>Thời gian ghi:</translation></message>
    <message><source>moments.lbl_capture</source><translation>Khoảnh khắc tự chụp.</translation></message>
    <message><source>moments.lbl_human</source><translation>Phát hiện có người.</translation></message>
    <message><source>moments.lbl_image</source><translation>Hình ảnh</translation></message>
    <message><source>moments.lbl_manual</source><translation>Thủ công</translation></message>
    <message><source>moments.lbl_motion</source><translation>Phát hiện chuyển động.</translation></message>
    <message><source>moments.lbl_record</source><translation>Khoảnh khắc ghi hình.</translation></message>
    <message><source>moments.lbl_video</source><translation>Video</translation></message>
    <message><source>moments.mse_camera-no-connect</source><translation>Không thể kết nối camera</translation></message>
    <message><source>moments.mse_camera-no-play</source><translation>Không thể phát video.</translation></message>
    <message><source>moments.mse_connect</source><translation>Lỗi kết nối</translation></message>
    <message><source>moments.mse_retry-connect</source><translation>Kết nối không ổn định.\nNhấn Thử lại để làm mới.</translation></message>
    <message><source>moments.msi_moments-empty</source><translation>Khoảnh khắc được ghi từ camera quan sát \n của bạn sẽ hiển thị tại đây.</translation></message>
    <message><source>moments.ttl_camera-list</source><translation>Danh sách camera</translation></message>
    <message><source>moments.ttl_date-selected</source><translation>Ngày %1</translation></message>
    <message><source>moments.ttl_filter</source><translation>Bộ lọc</translation></message>
    <message><source>moments.ttl_mode</source><translation>Chế độ</translation></message>
    <message><source>moments.ttl_type</source><translation>Loại</translation></message>
    <message><source>management.lbl_empty_list_cam</source><translation>Các camera của bạn sẽ được \n hiển thị tại đây.</translation></message>
    <message><source>management.lbl_ethernet_cam</source><translation>Ethernet</translation></message>
    <message><source>management.lbl_firmware_cam</source><translation>Phiên bản firmware</translation></message>
    <message><source>management.lbl_info_cam</source><translation>Thông tin camera</translation></message>
    <message><source>management.lbl_ip_cam</source><translation>Địa chỉ IP</translation></message>
    <message><source>management.lbl_list_cam</source><translation>Danh sách camera</translation></message>
    <message><source>management.lbl_name_cam</source><translation>Tên camera</translation></message>
    <message><source>management.lbl_offline</source><translation>Ngoại tuyến</translation></message>
    <message><source>management.lbl_online</source><translation>Trực tuyến</translation></message>
    <message><source>management.lbl_seri_cam</source><translation>Số Sêri</translation></message>
    <message><source>management.lbl_wifi_cam</source><translation>Mạng Wi-Fi</translation></message>
    <message><source>noti.lbl_empty_noti</source><translation>Thông báo của bạn sẽ được \n hiển thị tại đây.</translation></message>
    <message><source>noti.lbl_noti</source><translation>Thông báo</translation></message>
    <message><source>common.btn_cancel</source><translation>Hủy</translation></message>
    <message><source>common.btn_exit</source><translation>Thoát</translation></message>
    <message><source>common.btn_hide</source><translation>Ẩn</translation></message>
    <message><source>common.btn_no</source><translation>Không</translation></message>
    <message><source>common.btn_show</source><translation>Hiện</translation></message>
    <message><source>common.btn_yes</source><translation>Có</translation></message>
    <message><source>common.hnt_password</source><translation>Mật khẩu của bạn</translation></message>
    <message><source>common.hnt_phone</source><translation>Số điện thoại của bạn</translation></message>
    <message><source>common.tab-home</source><translation>Trang chủ</translation></message>
    <message><source>common.tab-management</source><translation>Quản lý</translation></message>
    <message><source>common.tab-moment</source><translation>Khoảnh khắc</translation></message>
    <message><source>common.ttl_month</source><translation>Tháng %1</translation></message>
    <message><source>setting.btn_send</source><translation>Gửi</translation></message>
    <message><source>setting.err_cont_send-support</source><translation>Không thể gửi yêu cầu hỗ trợ. Vui lòng thử lại.</translation></message>
    <message><source>setting.err_tit_send-support</source><translation>Gửi yêu cầu thất bại</translation></message>
    <message><source>setting.lbl_about-us</source><translation>Về chúng tôi</translation></message>
    <message><source>setting.lbl_choose-group</source><translation>Chọn chủ để</translation></message>
    <message><source>setting.lbl_choose-problem</source><translation>Chọn vấn đề</translation></message>
    <message><source>setting.lbl_description</source><translation>Mô tả</translation></message>
    <message><source>setting.lbl_empty-inbox</source><translation>Thư của bạn sẽ được \n hiển thị tại đây.</translation></message>
    <message><source>setting.lbl_inbox</source><translation>Hộp thư</translation></message>
    <message><source>setting.lbl_number-inbox</source><translation>Hộp thư (%1)</translation></message>
    <message><source>setting.lbl_setting</source><translation>Cài đặt</translation></message>
    <message><source>setting.lbl_support</source><translation>Hỗ trợ</translation></message>
    <message><source>setting.lbl_your-description</source><translation>Mô tả vấn đề của bạn</translation></message>
    <message><source>setting.suc_cont_send-support</source><translation>Yêu cầu hỗ trợ của bạn đã được gửi tới chúng tôi.</translation></message>
    <message><source>setting.suc_tit_send-support</source><translation>Đã gửi yêu cầu hỗ trợ</translation></message>
    <message><source>title.dgl_cont_exit_app</source><translation>Bạn chưa bật Giữ trạng thái đăng nhập.\nHành động thoát ứng dụng đồng nghĩa với việc đăng xuất khỏi tài khoản của bạn.</translation></message>
    <message><source>title.dgl_cont_logout</source><translation>Bạn có chắc muốn đăng xuất khỏi ứng dụng?</translation></message>
    <message><source>title.dgl_lbl_exit_app</source><translation>Thoát ứng dụng</translation></message>
    <message><source>title.dgl_lbl_logout</source><translation>Đăng xuất</translation></message>
    <message><source>title.lbl_company</source><translation>Công ty</translation></message>
    <message><source>title.lbl_empty.company</source><translation>Chưa có công ty</translation></message>
    <message><source>title.lbl_empty.place</source><translation>Chưa có địa điểm</translation></message>
    <message><source>title.lbl_err_save_off_login</source><translation>Giữ trạng thái đăng nhập chưa được tắt.</translation></message>
    <message><source>title.lbl_err_save_on_login</source><translation>Giữ trạng thái đăng nhập chưa được bật.</translation></message>
    <message><source>title.lbl_logout</source><translation>Đăng xuất</translation></message>
    <message><source>title.lbl_off_save_login</source><translation>Tắt giữ trạng thái đăng nhập</translation></message>
    <message><source>title.lbl_on_save_login</source><translation>Bật giữ trạng thái đăng nhập</translation></message>
    <message><source>title.lbl_suc_save_off_login_success</source><translation>Giữ trạng thái đăng nhập đã được tắt.</translation></message>
    <message><source>title.lbl_suc_save_on_login</source><translation>Giữ trạng thái đăng nhập đã được bật.</translation></message>
    <message><source>title.tit_err_save_login</source><translation>Giữ trạng thái đăng nhập thất bại</translation></message>
    <message><source>title.tit_suc_save_login</source><translation>Giữ trạng thái đăng nhập</translation></message>
</context>
</TS>
