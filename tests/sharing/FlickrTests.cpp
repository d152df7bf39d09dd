#include "net/DigestAdditions.h"
#include "sharing/vlFlickrRequest.h"

#include <gtest/gtest.h>

TEST(FlickrRequest, SignatureSortsNamesIgnoringCaseAndExcludesItself) {
    vlFlickrRequest request;
    request.setMethod("flickr.auth.getFrob");
    request.setValue("b", "Zeta");
    request.setValue("a", "alpha");
    request.setSendSignature(true);
    std::string URL = request.URL();
    std::string expected =
        MD5Hash(std::string(vlFlickrRequest::secret) + "alphaaapi_key" + vlFlickrRequest::APIKey +
                "methodflickr.auth.getFrob" + "Zetab");
    EXPECT_EQ(request.signature(), expected);
    EXPECT_NE(URL.find("api_sig=" + expected), std::string::npos) << URL;
    EXPECT_EQ(request.URL(), URL) << "built once";
}
