<CONST>MaxItems = 10;</CONST>
<COMPONENT CLASS="TShop" USES="SysUtils,Math,QVR_WCbox" PROPERTIES="Caption:string;Count:Integer">
<TYPE>
  TMode = (mRead, mWrite);
</TYPE>
<EVENT NAME="OnLogin" PARAMETERS="Sender: TObject; const User: string"/>
<EVENT NAME="OnCheck" RETURN="Boolean"/>
<h1>Shop</h1>
<WEBCOMPONENT NAME="Cart" CLASS="TCart" FILE="cart"/>
<WEBCOMPONENT NAME="Box" CLASS="TBox"/>
</COMPONENT>
<COMPONENT CLASS="TFooter" PROPERTIES="Year:Integer">
<WEBCOMPONENT NAME="Menu" CLASS="TMenu" FILE="menu"/>
<WEBCOMPONENT NAME="Menu2" CLASS="TMenu" FILE="MENU"/>
<p>Footer</p>
</COMPONENT>
