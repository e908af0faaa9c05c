<?xml version="1.0" encoding="UTF-8"?>
<!-- Makes a KML 2.2 document of a KML 2.0, 2.1 or 2.2 one, or of one that another vocabulary holds: every element
     takes its local name in the KML 2.2 namespace, except those of the KML extensions, which keep theirs. Text and
     plain attributes stay; comments fall away. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns="http://www.opengis.net/kml/2.2">
  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="*">
    <xsl:choose>
      <xsl:when test="contains(namespace-uri(), '/kml/ext/')">
        <xsl:copy>
          <xsl:apply-templates select="@*|node()"/>
        </xsl:copy>
      </xsl:when>
      <xsl:otherwise>
        <xsl:element name="{local-name()}" namespace="http://www.opengis.net/kml/2.2">
          <xsl:apply-templates select="@*|node()"/>
        </xsl:element>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Attributes of other vocabularies, such as schema locations, mean nothing once the names have changed. -->
  <xsl:template match="@*">
    <xsl:if test="namespace-uri() = ''">
      <xsl:copy/>
    </xsl:if>
  </xsl:template>

  <xsl:template match="text()">
    <xsl:copy/>
  </xsl:template>

  <xsl:template match="comment()|processing-instruction()"/>
</xsl:stylesheet>
